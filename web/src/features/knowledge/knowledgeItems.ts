/** Items of one knowledge base as the detail page shows them, and the limits they are held to. */
import { getKnowledgeGroupStats, type KnowledgeGroup } from "./knowledgeGroups";

export const DEFAULT_KNOWLEDGE_MAX_ITEMS = 80;
export const DEFAULT_KNOWLEDGE_MAX_CHARS = 400;
export const KNOWLEDGE_PAGE_SIZE = 10;
export const KNOWLEDGE_SEARCH_DEBOUNCE_MS = 500;

export interface KnowledgeQaRow {
  id?: number | null;
  question?: string | null;
  answer?: string | null;
  updated_at?: number | null;
}

export interface KnowledgeChunkRow {
  id?: number | null;
  content?: string | null;
  updated_at?: number | null;
}

export interface KnowledgeItem {
  key: string;
  type: "qa" | "chunk";
  id: number;
  title: string;
  body: string;
  updatedAt: number;
}

const num = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const str = (value: unknown) => (typeof value === "string" ? value.trim() : "");

export function buildKnowledgeItems(qa: readonly KnowledgeQaRow[], chunks: readonly KnowledgeChunkRow[]): KnowledgeItem[] {
  const items: KnowledgeItem[] = [
    ...qa.map((row) => ({
      key: `qa-${num(row.id)}`,
      type: "qa" as const,
      id: num(row.id),
      title: str(row.question),
      body: str(row.answer),
      updatedAt: num(row.updated_at),
    })),
    ...chunks.map((row) => ({
      key: `chunk-${num(row.id)}`,
      type: "chunk" as const,
      id: num(row.id),
      title: "",
      body: str(row.content),
      updatedAt: num(row.updated_at),
    })),
  ];
  return items.sort((a, b) => b.updatedAt - a.updatedAt);
}

/** Characters as a person counts them: an emoji is one, not two UTF-16 units. */
export function countCodePoints(text: string): number {
  let n = 0;
  for (const _ of text) n += 1;
  return n;
}

export function countQaCodePoints(question: string, answer: string): number {
  return countCodePoints(question.trim()) + countCodePoints(answer.trim());
}

/** Cuts to at most `max` code points, never between the two halves of a surrogate pair. */
export function cutToCodePoints(text: string, max: number): string {
  if (text.length <= max) return text;
  let out = "";
  let n = 0;
  for (const point of text) {
    if (n >= max) break;
    out += point;
    n += 1;
  }
  return out;
}

/**
 * Cuts to at most `max` UTF-16 units as a field's maximum length does, but drops a high surrogate
 * left without its partner at the edge.
 */
export function cutToUnits(text: string, max: number): string {
  if (text.length <= max) return text;
  const cut = text.slice(0, max);
  const last = cut.charCodeAt(cut.length - 1);
  return last >= 0xd800 && last <= 0xdbff ? cut.slice(0, -1) : cut;
}

export function getRemainingKnowledgeSlots(count: number, limit: number = DEFAULT_KNOWLEDGE_MAX_ITEMS): number {
  return Math.max(num(limit) - num(count), 0);
}

export interface KnowledgeLimits {
  maxGroups: number | null;
  maxItems: number;
  maxChars: number;
}

const positive = (value: unknown): number | null => (typeof value === "number" && Number.isFinite(value) && value > 0 ? value : null);

/** The tier's `knowledge` object, with the defaults the service applies too. */
export function readKnowledgeLimits(tier: { knowledge?: unknown } | null | undefined): KnowledgeLimits {
  const knowledge = (tier?.knowledge ?? {}) as Record<string, unknown>;
  return {
    maxGroups: positive(knowledge.max_groups),
    maxItems: positive(knowledge.max_items_per_group) ?? DEFAULT_KNOWLEDGE_MAX_ITEMS,
    maxChars: positive(knowledge.max_chars_per_item) ?? DEFAULT_KNOWLEDGE_MAX_CHARS,
  };
}

export type KnowledgeGroupSort = "recent" | "created" | "name";

export function filterAndSortKnowledgeGroups<G extends KnowledgeGroup>(
  groups: readonly G[],
  query: string,
  sort: KnowledgeGroupSort,
  locale?: string,
): G[] {
  const needle = query.trim().toLowerCase();
  const found = needle === "" ? [...groups] : groups.filter((g) => (g.group_name ?? "").toLowerCase().includes(needle));
  const collator = new Intl.Collator(locale);
  if (sort === "name") return found.sort((a, b) => collator.compare(a.group_name ?? "", b.group_name ?? ""));
  if (sort === "created") return found.sort((a, b) => num(b.created_at) - num(a.created_at));
  return found.sort((a, b) => getKnowledgeGroupStats(b).lastActivityAt - getKnowledgeGroupStats(a).lastActivityAt);
}

export type KnowledgeActiveType = "all" | "qa" | "chunk";

export interface KnowledgeEmptyState {
  titleKey: string;
  descriptionKey: string;
  buttons: "none" | "qa" | "chunk";
}

export function getKnowledgeEmptyState(activeType: KnowledgeActiveType, keyword: string): KnowledgeEmptyState {
  const searching = keyword.trim() !== "";
  const base = "knowledge.detail.empty.";
  if (searching) {
    if (activeType === "qa") return { titleKey: base + "noSearchQaResults", descriptionKey: base + "noSearchQaDescription", buttons: "none" };
    if (activeType === "chunk") return { titleKey: base + "noSearchChunkResults", descriptionKey: base + "noSearchChunkDescription", buttons: "none" };
    return { titleKey: base + "noSearchResults", descriptionKey: base + "noSearchDescription", buttons: "none" };
  }
  if (activeType === "qa") return { titleKey: base + "qaTitle", descriptionKey: base + "qaDescription", buttons: "qa" };
  if (activeType === "chunk") return { titleKey: base + "chunkTitle", descriptionKey: base + "chunkDescription", buttons: "chunk" };
  return { titleKey: base + "title", descriptionKey: base + "description", buttons: "qa" };
}

/** "YYYY-MM-DD HH:mm" in local time; empty for an absent time. */
export function formatKnowledgeTime(seconds: number | null | undefined): string {
  if (!seconds) return "";
  const d = new Date(seconds * 1000);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}
