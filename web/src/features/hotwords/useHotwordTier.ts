import { useAuth } from "@/features/auth";
import { MEMBER_GROWTH_PASSIVE_OPTIONS, useMemberGrowth, type GrowthTier } from "@/features/pricing";
import { DEFAULT_HOTWORD_MAX_WORDS } from "./hotwordRules";

export interface HotwordTier {
  currentTier?: Partial<GrowthTier>;
  nextTier?: Partial<GrowthTier>;
  /** Enforced only when the tier reply gives them. */
  maxGroups?: number;
  maxWords?: number;
  /** The word limit shown: the tier's, else the first tier's of the catalogue. */
  shownWordLimit: number;
  /** A tier reply exists. */
  known: boolean;
}

const limitOf = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : undefined);

/** The hot-word limits of the signed-in user's tier. */
export function useHotwordTier(): HotwordTier {
  const { isAuthenticated } = useAuth();
  const growth = useMemberGrowth({ ...MEMBER_GROWTH_PASSIVE_OPTIONS, enabled: isAuthenticated });
  const reply = isAuthenticated ? growth.data : undefined;
  const currentTier = reply?.current_tier ?? undefined;
  const maxWords = limitOf(currentTier?.hotword?.max_words_per_group);
  return {
    currentTier,
    nextTier: reply?.next_tier ?? undefined,
    maxGroups: limitOf(currentTier?.hotword?.max_groups),
    maxWords,
    shownWordLimit: maxWords ?? DEFAULT_HOTWORD_MAX_WORDS,
    known: reply !== undefined,
  };
}
