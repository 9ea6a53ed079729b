/** The parts of `/user/info` and `/user/member_growth` the sidebar reads, and how it shows them. */
import type { UserInfo } from "@/api";
import { MEMBER_GROWTH_PASSIVE_OPTIONS, useMemberGrowth, type GrowthTier } from "@/features/pricing";

export type SidebarUser = UserInfo;

export type MemberTier = Partial<GrowthTier>;

/** The coupon count worth a badge, or null. */
export function couponBadgeCount(user: SidebarUser | null | undefined): number | null {
  const count = user?.coupon_available_count;
  return typeof count === "number" && Number.isFinite(count) && count > 0 ? Math.floor(count) : null;
}

/** The tier link of the signed-in sidebar; a failed or empty answer just leaves the link out. */
export function useSidebarMemberTier(enabled: boolean): MemberTier | null {
  const growth = useMemberGrowth({ enabled, ...MEMBER_GROWTH_PASSIVE_OPTIONS });
  const tier = growth.data?.current_tier;
  return tier && (tier.code || tier.name) ? tier : null;
}
