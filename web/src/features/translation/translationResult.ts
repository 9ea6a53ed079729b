/**
 * What a translation is on the page: the record's settings, one result per text and language, and
 * the keys that name them.
 */
import type { TranslationLanguages } from "./translationCapabilities";

export type TranslationKind = "question" | "answer";
export const TRANSLATION_KINDS: readonly TranslationKind[] = ["question", "answer"];

export interface TranslationSettings extends TranslationLanguages {
  /** Raised by the service on every change of the languages; 0 when missing. */
  translation_revision?: number | null;
}

export interface TranslationResult {
  record_id: number;
  kind: TranslationKind;
  source: string;
  text: string;
  language: string;
  revision?: number;
  /** False while the translation still streams; a result without it counts as complete. */
  complete?: boolean;
  failed?: boolean;
}

export function isTranslationResult(value: unknown): value is TranslationResult {
  if (value === null || typeof value !== "object") return false;
  const v = value as Record<string, unknown>;
  return (
    Number.isInteger(v.record_id) &&
    (v.kind === "question" || v.kind === "answer") &&
    typeof v.source === "string" &&
    typeof v.text === "string" &&
    typeof v.language === "string"
  );
}

/** Only the fields of a result, whatever else its sender attached. */
export function toTranslationResult(value: TranslationResult): TranslationResult {
  const result: TranslationResult = {
    record_id: value.record_id,
    kind: value.kind,
    source: value.source,
    text: value.text,
    language: value.language,
  };
  if (Number.isInteger(value.revision)) result.revision = value.revision;
  if (typeof value.complete === "boolean") result.complete = value.complete;
  if (typeof value.failed === "boolean") result.failed = value.failed;
  return result;
}

export function translationCacheKey(kind: TranslationKind, language: string, source: string): string {
  return JSON.stringify([kind, language, source]);
}

export function translationSegmentKey(kind: TranslationKind, source: string): string {
  return JSON.stringify([kind, source]);
}

export function targetLanguageOf(settings: TranslationSettings, kind: TranslationKind): string {
  return (kind === "question" ? settings.question_translation_language : settings.answer_translation_language) ?? "";
}

export function revisionOf(settings: TranslationSettings): number {
  const revision = settings.translation_revision;
  return typeof revision === "number" && Number.isFinite(revision) ? revision : 0;
}

export function isComplete(result: TranslationResult | undefined): boolean {
  return result !== undefined && result.complete !== false;
}
