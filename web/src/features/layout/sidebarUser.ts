/** The parts of `/user/info` and `/user/member_growth` the sidebar reads, and how it shows them. */
import { buildQueryKey, useApiQuery, type UserInfo } from "@/api";

export interface SidebarUser extends UserInfo {
  coupon_available_count?: unknown;
}

export interface MemberTier {
  code?: string;
  name?: string;
  full_name?: string;
  level?: number;
}

interface MemberGrowthReply {
  current_tier?: MemberTier | null;
}

/** The coupon count worth a badge, or null. */
export function couponBadgeCount(user: SidebarUser | null | undefined): number | null {
  const count = user?.coupon_available_count;
  return typeof count === "number" && Number.isFinite(count) && count > 0 ? Math.floor(count) : null;
}

// GET /user/member_growth: the sidebar's tier link. Cached for five minutes, never retried.
export function useSidebarMemberTier(enabled: boolean): MemberTier | null {
  const growth = useApiQuery<MemberGrowthReply>(
    buildQueryKey({ url: "/user/member_growth" }),
    { method: "GET", url: "/user/member_growth" },
    { query: { enabled, retry: false, staleTime: 5 * 60_000 } },
  );
  const tier = growth.data?.current_tier;
  return tier && (tier.code || tier.name) ? tier : null;
}
