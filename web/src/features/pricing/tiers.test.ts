import { describe, expect, it } from "vitest";
import { MEMBERSHIP_PLANS, POINT_PLANS, STATIC_GROWTH_TIERS, type GrowthTier } from "./catalog";
import {
  findTierForAmount,
  GUEST_TIER_STATE,
  projectPlanTier,
  projectTierUpgrade,
  tierStateFromGrowth,
  type TierLike,
  type TierState,
} from "./tiers";

const codeOf = (tier: TierLike | undefined) => tier?.code;
const [L1, , L3, L4, L5] = STATIC_GROWTH_TIERS as GrowthTier[];
// The order a service might send: nothing promises ascending thresholds.
const SHUFFLED = [STATIC_GROWTH_TIERS[3], STATIC_GROWTH_TIERS[0], STATIC_GROWTH_TIERS[4], STATIC_GROWTH_TIERS[2], STATIC_GROWTH_TIERS[1]] as GrowthTier[];

describe("findTierForAmount", () => {
  it.each([
    [0, "L1"],
    [1899, "L1"],
    [1900, "L2"],
    [3899, "L2"],
    [9900, "L4"],
    [19900, "L5"],
    [5_000_000, "L5"],
    [-300, "L1"],
    [Number.NaN, "L1"],
    [Number.POSITIVE_INFINITY, "L1"],
  ])("%s cents reach %s, in catalogue order and in any other", (amount, code) => {
    expect(codeOf(findTierForAmount(STATIC_GROWTH_TIERS, amount))).toBe(code);
    expect(codeOf(findTierForAmount(SHUFFLED, amount))).toBe(code);
  });

  it("has nothing to find in an empty list and leaves the given list as it was", () => {
    expect(findTierForAmount([], 1900)).toBeUndefined();
    const before = SHUFFLED.map(codeOf);
    findTierForAmount(SHUFFLED, 1900);
    expect(SHUFFLED.map(codeOf)).toEqual(before);
  });

  it("counts a threshold that is missing as 0", () => {
    const tiers = [{ id: "b", min_amount_cents: 500 }, { id: "a" }];
    expect(findTierForAmount(tiers, 100)?.id).toBe("a");
  });
});

describe("projectTierUpgrade", () => {
  it.each([
    // current, recharge, current tier, target, next, to next, upgrade
    [0, 4900, "L1", "L3", "L4", 5000, true],
    [1900, 0, "L2", "L2", "L3", 2000, false],
    [9900, 10_000, "L4", "L5", undefined, 0, true],
    [Number.NaN, 1900, "L1", "L2", "L3", 2000, true],
  ])("%s + %s cents: %s → %s, next %s in %s", (current, recharge, from, to, next, toNext, upgrade) => {
    const result = projectTierUpgrade({ tiers: SHUFFLED, currentAmountCents: current, rechargeAmountCents: recharge });
    expect({
      from: codeOf(result?.currentTier),
      to: codeOf(result?.targetTier),
      next: codeOf(result?.nextTier),
      toNext: result?.amountToNextCents,
      upgrade: result?.willUpgrade,
    }).toEqual({ from, to, next, toNext, upgrade });
  });

  it("gives nothing for an empty list or an unusable purchase", () => {
    expect(projectTierUpgrade({ tiers: [], currentAmountCents: 0, rechargeAmountCents: 100 })).toBeUndefined();
    expect(projectTierUpgrade({ tiers: SHUFFLED, currentAmountCents: 0, rechargeAmountCents: Number.NaN })).toBeUndefined();
  });

  it.each<[string, TierLike[], boolean]>([
    ["by threshold when the service sends no levels", [{ id: "x", min_amount_cents: 0 }, { id: "y", min_amount_cents: 100 }], true],
    ["by id when there is nothing to compare", [{ id: "x" }, { id: "y" }], false],
  ])("decides an upgrade %s", (_, tiers, upgrade) => {
    expect(projectTierUpgrade({ tiers, currentAmountCents: 0, rechargeAmountCents: 100 })?.willUpgrade).toBe(upgrade);
  });
});

describe("projectPlanTier", () => {
  it("shows a guest buying the classic pack reaching L3 on a first purchase", () => {
    expect(projectPlanTier(GUEST_TIER_STATE, POINT_PLANS.classic.price)).toEqual({
      projectedAmountCents: 4900,
      currentTier: L1,
      targetTier: L3,
      willUpgrade: true,
      isFirstPurchase: true,
    });
  });

  // The service may grant a tier that the cumulative amount alone does not reach.
  const heldL4: TierState = tierStateFromGrowth({
    currency: "usd",
    tiers: SHUFFLED,
    current_tier: L4,
    cumulative_amount_cents: 0,
  }) as TierState;

  it.each(Object.entries({ ...POINT_PLANS, ...MEMBERSHIP_PLANS }))("keeps a granted L4 or goes above it: %s", (_, plan) => {
    const result = projectPlanTier(heldL4, plan.price);
    const expected = plan.price >= 199 ? L5 : L4;
    expect([result?.targetTier.code, result?.willUpgrade, result?.isFirstPurchase]).toEqual([expected!.code, expected === L5, false]);
  });

  it("projects a negative cumulative amount from 0 and rounds the price to the cent", () => {
    const state: TierState = { ...GUEST_TIER_STATE, cumulativeAmountCents: -5000 };
    expect(projectPlanTier(state, 19)?.projectedAmountCents).toBe(1900);
    expect(projectPlanTier(state, 18.999)?.targetTier.code).toBe("L2");
  });

  it.each<[string, TierState | null, number]>([
    ["no state", null, 19],
    ["a price that is not a number", GUEST_TIER_STATE, Number.NaN],
    ["a negative price", GUEST_TIER_STATE, -1],
    ["an unusable cumulative amount", { ...GUEST_TIER_STATE, cumulativeAmountCents: Number.NaN }, 19],
    ["no current tier", { ...GUEST_TIER_STATE, currentTier: null }, 19],
    ["no tiers", { ...GUEST_TIER_STATE, tiers: [] }, 19],
  ])("gives nothing for %s", (_, state, price) => {
    expect(projectPlanTier(state, price)).toBeUndefined();
  });
});
