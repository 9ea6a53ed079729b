import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useCopilotLanguages, useHotwordGroupList, useKnowledgeGroupList, useResumeList } from "@/api/endpoints";
import type { ApiReply, HotwordGroupEntry, HotwordGroupListReply } from "@/api/types";
import { getKnowledgeGroupStats, normalizeKnowledgeType, type KnowledgeGroup } from "@/features/knowledge";
import { sortSpeechLanguages, type SpeechLanguageEntry } from "@/features/speech";
import type { LanguageOption } from "./startInterviewForm";

/** Choice lists are the first page of 100, as everywhere groups are offered. */
export const GROUP_LIST_PARAMS = { page: 1, size: 100 } as const;

export interface IdOption {
  id: number;
  name: string;
}

export interface KnowledgeOption extends IdOption {
  kind: "document" | "qa";
  /** Chunks of a document group, pairs of a Q&A group. */
  count: number;
}

export interface HotwordOption extends IdOption {
  wordCount: number;
}

export interface StartInterviewOptions {
  languages: LanguageOption[];
  resumes: IdOption[];
  resumesLoading: boolean;
  knowledgeGroups: KnowledgeOption[];
  hotwordGroups: HotwordOption[];
}

function arrayField<T>(reply: unknown, field: string): T[] {
  const value = reply && typeof reply === "object" ? (reply as Record<string, unknown>)[field] : undefined;
  return Array.isArray(value) ? (value as T[]) : [];
}

function hasNumericId<T>(entry: T): boolean {
  return typeof entry === "object" && entry !== null && typeof (entry as { id?: unknown }).id === "number";
}

export function toLanguageOptions(reply: unknown, uiLanguage: string): LanguageOption[] {
  const listed = arrayField<SpeechLanguageEntry>(reply, "languages");
  // Until the list arrives (or when the service gives none) the built-in three are offered.
  return sortSpeechLanguages(listed.length > 0 ? listed : undefined, uiLanguage).map((language) => ({
    value: language.name ?? "",
    label: language.label,
    code: language.code,
  }));
}

export function toResumeOptions(reply: unknown): IdOption[] {
  return arrayField<{ id: number; name?: string }>(reply, "resume")
    .filter(hasNumericId)
    .map((entry) => ({ id: entry.id, name: entry.name ?? "" }));
}

export function toKnowledgeOptions(reply: unknown): KnowledgeOption[] {
  return arrayField<KnowledgeGroup>(reply, "list")
    .filter(hasNumericId)
    .map((group) => {
      const kind = normalizeKnowledgeType(group.knowledge_type);
      const stats = getKnowledgeGroupStats(group);
      return { id: group.id, name: group.group_name ?? "", kind, count: kind === "document" ? stats.chunkCount : stats.qaCount };
    });
}

export function toHotwordOptions(reply: unknown): HotwordOption[] {
  return arrayField<HotwordGroupEntry>(reply, "list")
    .filter(hasNumericId)
    .map((group) => ({ id: group.id, name: group.group_name ?? "", wordCount: group.word_count ?? 0 }));
}

/** The form's option lists; the account's own lists only while `signedIn`. */
export function useStartInterviewOptions(signedIn: boolean): StartInterviewOptions {
  const { i18n } = useTranslation();
  const languages = useCopilotLanguages<ApiReply>();
  const resumes = useResumeList<ApiReply>({ query: { enabled: signedIn } });
  const knowledge = useKnowledgeGroupList<ApiReply>(GROUP_LIST_PARAMS, { query: { enabled: signedIn } });
  const hotwords = useHotwordGroupList<HotwordGroupListReply>(GROUP_LIST_PARAMS, { query: { enabled: signedIn } });

  const languageOptions = useMemo(() => toLanguageOptions(languages.data, i18n.language), [languages.data, i18n.language]);
  const resumeOptions = useMemo(() => toResumeOptions(resumes.data), [resumes.data]);
  const knowledgeOptions = useMemo(() => toKnowledgeOptions(knowledge.data), [knowledge.data]);
  const hotwordOptions = useMemo(() => toHotwordOptions(hotwords.data), [hotwords.data]);

  return {
    languages: languageOptions,
    resumes: resumeOptions,
    resumesLoading: signedIn && resumes.isLoading,
    knowledgeGroups: knowledgeOptions,
    hotwordGroups: hotwordOptions,
  };
}
