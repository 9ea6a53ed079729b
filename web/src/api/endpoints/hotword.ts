import type { QueryKey } from "@tanstack/react-query";
import { buildQueryKey, useApiQuery, type QueryHookOptions } from "../hooks";
import type { HotwordGroupListReply, PageParams } from "../types";

// GET /hotword/group/list
export const getHotwordGroupListQueryKey = (params?: PageParams): QueryKey =>
  buildQueryKey({ url: "/hotword/group/list" }, params);

export function useHotwordGroupList<TData = HotwordGroupListReply>(params?: PageParams, options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(
    getHotwordGroupListQueryKey(params),
    { method: "GET", url: "/hotword/group/list", params },
    options,
  );
}
