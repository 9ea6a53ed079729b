import type { GrowthTier } from "../modules/memberGrowth.js";
import { memberStanding } from "../modules/memberGrowth.js";
import { badRequest } from "../http/errors.js";

/** What the user's tier allows in the knowledge base; the pages show the same figures from the same catalogue. */
export interface KnowledgeLimits {
  /** null: no limit on the number of groups. */
  maxGroups: number | null;
  maxItemsPerGroup: number;
  maxCharsPerItem: number;
}

export const DEFAULT_KNOWLEDGE_MAX_ITEMS = 80;
export const DEFAULT_KNOWLEDGE_MAX_CHARS = 400;

const positive = (value: unknown): number | null =>
  typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : null;

export function knowledgeLimitsOf(tiers: readonly GrowthTier[], cumulativeAmountCents: number): KnowledgeLimits {
  const tier = memberStanding(tiers, cumulativeAmountCents).current_tier;
  const knowledge = (tier.knowledge ?? {}) as Record<string, unknown>;
  return {
    maxGroups: positive(knowledge.max_groups),
    maxItemsPerGroup: positive(knowledge.max_items_per_group) ?? DEFAULT_KNOWLEDGE_MAX_ITEMS,
    maxCharsPerItem: positive(knowledge.max_chars_per_item) ?? DEFAULT_KNOWLEDGE_MAX_CHARS,
  };
}

/** Characters as the user counts them: code points, so an emoji is one. */
export function codePointLength(text: string): number {
  let n = 0;
  for (const _ of text) n += 1;
  return n;
}

/** Item texts are stored as typed; a lone surrogate would corrupt every later read of the row. */
export function requireWellFormed(name: string, text: string): string {
  if (/\p{Surrogate}/u.test(text)) throw badRequest(`${name} holds a broken character`);
  return text;
}

export function itemLength(item: { question?: string; answer?: string; content?: string }): number {
  return item.content !== undefined
    ? codePointLength(item.content.trim())
    : codePointLength((item.question ?? "").trim()) + codePointLength((item.answer ?? "").trim());
}

export const itemCapacityMessage = (limit: number) =>
  `Each knowledge base supports ${limit} entries. Upgrade to add more.`;
export const charCapacityMessage = (limit: number) =>
  `Each entry supports ${limit} characters. Shorten the content or upgrade.`;
export const groupCapacityMessage = (limit: number) =>
  `Your plan supports ${limit} knowledge bases. Upgrade to add more.`;
