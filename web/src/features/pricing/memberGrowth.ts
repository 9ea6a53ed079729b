import { useQuery, type QueryKey, type UseQueryOptions } from "@tanstack/react-query";
import { apiRequest, buildQueryKey, type ApiError } from "@/api";
import type { GrowthTier } from "./catalog";

/** The user's standing as the service reports it; any field may be missing in a reply. */
export interface MemberGrowth {
  currency: string;
  tiers?: Partial<GrowthTier>[];
  current_tier?: Partial<GrowthTier> | null;
  next_tier?: Partial<GrowthTier> | null;
  /** 0 to 100; missing counts as 0. */
  progress_percent?: number;
  /** Missing counts as 0. */
  cumulative_amount_cents?: number;
}

export const MEMBER_GROWTH_UNAVAILABLE = "Benefits update is not available yet. Please try again later.";

// GET /user/member_growth
/** One key for every screen that reads the tier, so a single fetch serves them all. */
export const MEMBER_GROWTH_QUERY_KEY: QueryKey = buildQueryKey({ url: "/user/member_growth" });

/** Amounts are only meaningful in the catalogue's currency; anything else is refused, not converted. */
export async function fetchMemberGrowth(): Promise<MemberGrowth> {
  const { data } = await apiRequest<MemberGrowth>({ method: "GET", url: "/user/member_growth" });
  if (data?.currency !== "usd") throw new Error(MEMBER_GROWTH_UNAVAILABLE);
  return data;
}

/** Options of the screens that only need the tier in passing: cached for 5 minutes, never retried. */
export const MEMBER_GROWTH_PASSIVE_OPTIONS = { retry: false, staleTime: 5 * 60 * 1000 } as const;

export type MemberGrowthQueryOptions = Partial<Omit<UseQueryOptions<MemberGrowth, ApiError | Error>, "queryFn">>;

export function useMemberGrowth(options?: MemberGrowthQueryOptions) {
  return useQuery<MemberGrowth, ApiError | Error>({
    queryKey: MEMBER_GROWTH_QUERY_KEY,
    queryFn: fetchMemberGrowth,
    ...options,
  });
}

/** Progress and amount as shown: 0 when the reply leaves them out or sends something unusable. */
export function readGrowthFigures(growth: MemberGrowth | null | undefined): {
  progressPercent: number;
  cumulativeAmountCents: number;
} {
  const finite = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);
  return {
    progressPercent: Math.min(100, Math.max(0, finite(growth?.progress_percent))),
    cumulativeAmountCents: finite(growth?.cumulative_amount_cents),
  };
}
