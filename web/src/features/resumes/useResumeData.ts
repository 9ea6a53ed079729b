import { useMemo } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { getResumeListQueryKey, useResumeList } from "@/api";
import { useAuth } from "@/features/auth";
import { MEMBER_GROWTH_PASSIVE_OPTIONS, STATIC_GROWTH_TIERS, useMemberGrowth } from "@/features/pricing";
import { readResumeList, resolveResumeLimits, type ResumeLimits, type ResumeRecord } from "./resumeModel";

/** The signed-in user's resumes, normalised; the previous list stays while a refresh runs. */
export function useResumes() {
  const { isAuthenticated } = useAuth();
  const query = useResumeList({ query: { enabled: isAuthenticated, placeholderData: (previous) => previous } });
  const resumes = useMemo<ResumeRecord[]>(() => readResumeList(query.data), [query.data]);
  return { ...query, resumes };
}

export function useRefreshResumes() {
  const client = useQueryClient();
  return () => client.invalidateQueries({ queryKey: getResumeListQueryKey() });
}

/** The tier's resume limits, falling back to the first catalogue tier while the reply is missing. */
export function useResumeLimits(): ResumeLimits & { currentTier: unknown; nextTier: unknown } {
  const { isAuthenticated } = useAuth();
  const growth = useMemberGrowth({ ...MEMBER_GROWTH_PASSIVE_OPTIONS, enabled: isAuthenticated });
  return useMemo(() => {
    const current = growth.data?.current_tier ?? null;
    return {
      ...resolveResumeLimits(current, STATIC_GROWTH_TIERS[0]),
      currentTier: current,
      nextTier: growth.data?.next_tier ?? null,
    };
  }, [growth.data]);
}
