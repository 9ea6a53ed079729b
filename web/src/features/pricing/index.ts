export {
  PRICING_CATALOG,
  STATIC_GROWTH_TIERS,
  POINT_PLAN_IDS,
  MEMBERSHIP_PLAN_IDS,
  POINT_PLANS,
  MEMBERSHIP_PLANS,
  buildPlanTable,
  checkPricingCatalog,
  type PricingCatalog,
  type PricingPlan,
  type PlanType,
  type PlanEntry,
  type PlanTable,
  type PointPlanId,
  type MembershipPlanId,
  type GrowthTier,
  type ResumeLimits,
  type HotwordLimits,
  type KnowledgeLimits,
} from "./catalog";
export {
  MEMBER_GROWTH_QUERY_KEY,
  MEMBER_GROWTH_UNAVAILABLE,
  MEMBER_GROWTH_PASSIVE_OPTIONS,
  fetchMemberGrowth,
  useMemberGrowth,
  readGrowthFigures,
  type MemberGrowth,
  type MemberGrowthQueryOptions,
} from "./memberGrowth";
export {
  findTierForAmount,
  sortTiers,
  projectTierUpgrade,
  projectPlanTier,
  tierStateFromGrowth,
  getCurrentTierLevel,
  GUEST_TIER_STATE,
  type TierLike,
  type TierState,
  type TierUpgrade,
  type TierProjection,
} from "./tiers";
export { formatPoints, formatUsdCents } from "./format";
export { getUsageLimitStatus, type UsageLimitStatus } from "./usageLimit";
export { getAuthGateState, isAuthGateContent, type AuthGateState } from "./authGate";
