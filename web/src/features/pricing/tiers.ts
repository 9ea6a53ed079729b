/**
 * Which member tier an amount reaches, and what a purchase would change. Tier lists may come from
 * the service in any order, so every function here orders them itself; none of them throws: on
 * missing or unusable input they give nothing and the screen shows its unavailable state.
 */
import { STATIC_GROWTH_TIERS, type GrowthTier } from "./catalog";
import type { MemberGrowth } from "./memberGrowth";

/** A tier as a service reply may carry it: any field can be missing. */
export type TierLike = Partial<GrowthTier>;

export interface TierState<T extends TierLike = GrowthTier> {
  tiers: readonly T[];
  currentTier: T | null | undefined;
  cumulativeAmountCents: number;
  isFirstPurchase: boolean;
}

export interface TierUpgrade<T extends TierLike = GrowthTier> {
  currentTier: T;
  targetTier: T | undefined;
  nextTier: T | undefined;
  projectedAmountCents: number;
  amountToNextCents: number;
  willUpgrade: boolean;
}

export interface TierProjection<T extends TierLike = GrowthTier> {
  projectedAmountCents: number;
  currentTier: T;
  targetTier: T;
  willUpgrade: boolean;
  isFirstPurchase: boolean;
}

const minimumOf = (tier: TierLike): number => tier.min_amount_cents ?? 0;
const isNumber = (value: unknown): value is number => typeof value === "number" && !Number.isNaN(value);

/** Ascending by threshold; equal thresholds keep the lower level first. Never changes the input. */
export function sortTiers<T extends TierLike>(tiers: readonly T[]): T[] {
  return [...tiers].sort((a, b) => minimumOf(a) - minimumOf(b) || (a.level ?? 0) - (b.level ?? 0));
}

/**
 * The highest tier whose threshold the amount reaches; the lowest tier when none is reached.
 * A non-finite amount counts as 0.
 */
export function findTierForAmount<T extends TierLike>(tiers: readonly T[], amountCents: number): T | undefined {
  const sorted = sortTiers(tiers);
  const amount = Number.isFinite(amountCents) ? amountCents : 0;
  let found = sorted[0];
  for (const tier of sorted) {
    if (minimumOf(tier) <= amount) found = tier;
  }
  return found;
}

export function projectTierUpgrade<T extends TierLike>({
  tiers,
  currentAmountCents,
  rechargeAmountCents,
}: {
  tiers: readonly T[];
  currentAmountCents: number;
  rechargeAmountCents: number;
}): TierUpgrade<T> | undefined {
  if (tiers.length === 0 || !Number.isFinite(rechargeAmountCents)) return undefined;
  const current = Number.isFinite(currentAmountCents) ? currentAmountCents : 0;
  const projected = current + rechargeAmountCents;
  const sorted = sortTiers(tiers);
  const currentTier = findTierForAmount(sorted, current)!;
  const targetTier = findTierForAmount(sorted, projected);
  const nextTier = sorted.find((tier) => isNumber(tier.min_amount_cents) && tier.min_amount_cents > projected);
  return {
    currentTier,
    targetTier,
    nextTier,
    projectedAmountCents: projected,
    amountToNextCents: nextTier ? Math.max(0, minimumOf(nextTier) - projected) : 0,
    willUpgrade: isHigherTier(targetTier, currentTier),
  };
}

function isHigherTier(target: TierLike | undefined, current: TierLike): boolean {
  if (!target) return false;
  if (isNumber(target.level) && isNumber(current.level)) return target.level > current.level;
  if (isNumber(target.min_amount_cents) && isNumber(current.min_amount_cents)) {
    return target.min_amount_cents > current.min_amount_cents;
  }
  return target.id !== current.id;
}

/**
 * The tier a plan costing `priceDollars` would lead to. A purchase never shows a lower tier than
 * the one held: the service may grant a tier the cumulative amount alone does not reach.
 */
export function projectPlanTier<T extends TierLike>(
  state: TierState<T> | null | undefined,
  priceDollars: number,
): TierProjection<T> | undefined {
  if (!state || !Number.isFinite(priceDollars) || priceDollars < 0) return undefined;
  if (!Number.isFinite(state.cumulativeAmountCents) || !state.currentTier) return undefined;
  const upgrade = projectTierUpgrade({
    tiers: state.tiers,
    currentAmountCents: Math.max(0, state.cumulativeAmountCents),
    rechargeAmountCents: Math.round(priceDollars * 100),
  });
  if (!upgrade) return undefined;
  const held = state.currentTier;
  const projected = upgrade.targetTier;
  const targetTier = !projected || (held.level ?? 0) > (projected.level ?? 0) ? held : projected;
  return {
    projectedAmountCents: upgrade.projectedAmountCents,
    currentTier: held,
    targetTier,
    willUpgrade: (targetTier.level ?? 0) > (held.level ?? 0),
    isFirstPurchase: state.isFirstPurchase,
  };
}

/** What a guest sees: the catalogue's tiers, its first tier, nothing paid, a first purchase ahead. */
export const GUEST_TIER_STATE: TierState = Object.freeze({
  tiers: STATIC_GROWTH_TIERS,
  currentTier: STATIC_GROWTH_TIERS[0],
  cumulativeAmountCents: 0,
  isFirstPurchase: true,
});

/** A signed-in user's standing; never a first purchase, even at 0 cents. */
export function tierStateFromGrowth(growth: MemberGrowth): TierState<TierLike> {
  return {
    tiers: growth.tiers ?? [],
    currentTier: growth.current_tier,
    cumulativeAmountCents: growth.cumulative_amount_cents ?? 0,
    isFirstPurchase: false,
  };
}

/** The level tools are gated by: the current tier's, level 1 while there is no reply. */
export function getCurrentTierLevel(growth: MemberGrowth | null | undefined): number {
  const level = growth?.current_tier?.level;
  return isNumber(level) ? level : 1;
}
