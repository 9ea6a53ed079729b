import type { QueryKey } from "@tanstack/react-query";
import { buildQueryKey, useApiMutation, useApiQuery, type MutationHookOptions, type QueryHookOptions } from "../hooks";
import type { ApiReply, HotwordEntry, HotwordGroupListReply, HotwordListParams, HotwordListReply, PageParams } from "../types";

// GET /hotword/group/list
export type HotwordGroupListParams = PageParams & { keyword?: string };

export const getHotwordGroupListQueryKey = (params?: HotwordGroupListParams): QueryKey =>
  buildQueryKey({ url: "/hotword/group/list" }, params);

export function useHotwordGroupList<TData = HotwordGroupListReply>(params?: HotwordGroupListParams, options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(
    getHotwordGroupListQueryKey(params),
    { method: "GET", url: "/hotword/group/list", params },
    options,
  );
}

// GET /hotword/list
export const getHotwordListQueryKey = (params: HotwordListParams): QueryKey => buildQueryKey({ url: "/hotword/list" }, params);

/** Runs only for a real library id. */
export function useHotwordList<TData = HotwordListReply>(params: HotwordListParams, options?: QueryHookOptions<TData>) {
  const valid = Number.isFinite(params.group_id) && params.group_id > 0;
  return useApiQuery<TData>(
    getHotwordListQueryKey(params),
    { method: "GET", url: "/hotword/list", params },
    { ...options, query: { ...options?.query, enabled: valid && options?.query?.enabled !== false } },
  );
}

export interface UpsertHotwordGroupBody {
  id?: number;
  group_name: string;
}

// POST /hotword/group/upsert
export const useUpsertHotwordGroup = (options?: MutationHookOptions<ApiReply & { id?: number }, UpsertHotwordGroupBody>) =>
  useApiMutation<ApiReply & { id?: number }, UpsertHotwordGroupBody>("/hotword/group/upsert", options);

// POST /hotword/group/delete
export const useDeleteHotwordGroup = (options?: MutationHookOptions<ApiReply, { id: number }>) =>
  useApiMutation<ApiReply, { id: number }>("/hotword/group/delete", options);

export interface BatchUpsertHotwordsBody {
  group_id: number;
  /** The library's whole word list: the service replaces the stored one with it. */
  words: HotwordEntry[];
}

// POST /hotword/batch_upsert
export const useBatchUpsertHotwords = (options?: MutationHookOptions<ApiReply, BatchUpsertHotwordsBody>) =>
  useApiMutation<ApiReply, BatchUpsertHotwordsBody>("/hotword/batch_upsert", options);

// POST /hotword/delete
export const useDeleteHotwords = (options?: MutationHookOptions<ApiReply, { group_id: number; words: string[] }>) =>
  useApiMutation<ApiReply, { group_id: number; words: string[] }>("/hotword/delete", options);
