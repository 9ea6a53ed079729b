import { useCallback, startTransition } from "react";
import { useQueryClient } from "@tanstack/react-query";
import {
  getKnowledgeChunkListQueryKey,
  getKnowledgeGroupListQueryKey,
  getKnowledgeQaListQueryKey,
  useKnowledgeGroupList,
} from "@/api/endpoints";
import { useAuth } from "@/features/auth";
import { MEMBER_GROWTH_PASSIVE_OPTIONS, useMemberGrowth } from "@/features/pricing";
import type { KnowledgeGroup } from "./knowledgeGroups";
import { readKnowledgeLimits } from "./knowledgeItems";

export const KNOWLEDGE_GROUP_LIST_PARAMS = { page: 1, size: 100 } as const;

interface ListReply<T> {
  list?: T[] | null;
  total?: number | null;
}

export function listOf<T>(reply: ListReply<T> | undefined): { list: T[]; count: number } {
  const list = Array.isArray(reply?.list) ? reply.list : [];
  return { list, count: typeof reply?.total === "number" ? reply.total : list.length };
}

/** The first hundred groups and the tier's limits, for the signed-in user. */
export function useKnowledgeGroups() {
  const { isAuthenticated } = useAuth();
  const groups = useKnowledgeGroupList<ListReply<KnowledgeGroup>>(KNOWLEDGE_GROUP_LIST_PARAMS, {
    query: { enabled: isAuthenticated },
  });
  const growth = useMemberGrowth({ ...MEMBER_GROWTH_PASSIVE_OPTIONS, enabled: isAuthenticated });
  return {
    groups,
    growth,
    ...listOf(groups.data),
    limits: readKnowledgeLimits(growth.data?.current_tier),
  };
}

/** Refreshes every list an item change can alter, without holding up typing. */
export function useRefreshKnowledge() {
  const queryClient = useQueryClient();
  return useCallback(
    (groupId?: number) => {
      startTransition(() => {
        void queryClient.invalidateQueries({ queryKey: getKnowledgeGroupListQueryKey(KNOWLEDGE_GROUP_LIST_PARAMS) });
        if (groupId !== undefined) {
          void queryClient.invalidateQueries({ queryKey: getKnowledgeQaListQueryKey().slice(0, 1) });
          void queryClient.invalidateQueries({ queryKey: getKnowledgeChunkListQueryKey().slice(0, 1) });
        }
      });
    },
    [queryClient],
  );
}
