import type { QueryKey } from "@tanstack/react-query";
import { buildQueryKey, useApiMutation, useApiQuery, type MutationHookOptions, type QueryHookOptions } from "../hooks";
import type { ApiReply, KnowledgeQaListParams, PageParams } from "../types";

// GET /knowledge/group/list
export const getKnowledgeGroupListQueryKey = (params?: PageParams): QueryKey =>
  buildQueryKey({ url: "/knowledge/group/list" }, params);

export function useKnowledgeGroupList<TData = ApiReply>(params?: PageParams, options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(
    getKnowledgeGroupListQueryKey(params),
    { method: "GET", url: "/knowledge/group/list", params },
    options,
  );
}

// GET /knowledge/qa/list
export const getKnowledgeQaListQueryKey = (params?: KnowledgeQaListParams): QueryKey =>
  buildQueryKey({ url: "/knowledge/qa/list" }, params);

export function useKnowledgeQaList<TData = ApiReply>(
  params?: KnowledgeQaListParams,
  options?: QueryHookOptions<TData>,
) {
  return useApiQuery<TData>(
    getKnowledgeQaListQueryKey(params),
    { method: "GET", url: "/knowledge/qa/list", params },
    options,
  );
}

// POST endpoints
type Body = Record<string, unknown>;

export const useKnowledgeGroupDeleteMutation = <TData = ApiReply, TBody = Body>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/knowledge/group/delete", options);

export const useKnowledgeGroupUpsertMutation = <TData = ApiReply, TBody = Body>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/knowledge/group/upsert", options);

export const useKnowledgeImportConfirmMutation = <TData = ApiReply, TBody = Body>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/knowledge/import/confirm", options);

export const useKnowledgeQaDeleteMutation = <TData = ApiReply, TBody = Body>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/knowledge/qa/delete", options);

export const useKnowledgeQaInsertMutation = <TData = ApiReply, TBody = Body>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/knowledge/qa/insert", options);

export const useKnowledgeQaUpsertMutation = <TData = ApiReply, TBody = Body>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/knowledge/qa/upsert", options);

// GET /knowledge/document/chunk/list
export const getKnowledgeChunkListQueryKey = (params?: KnowledgeQaListParams): QueryKey =>
  buildQueryKey({ url: "/knowledge/document/chunk/list" }, params);

export function useKnowledgeChunkList<TData = ApiReply>(
  params?: KnowledgeQaListParams,
  options?: QueryHookOptions<TData>,
) {
  return useApiQuery<TData>(
    getKnowledgeChunkListQueryKey(params),
    { method: "GET", url: "/knowledge/document/chunk/list", params },
    options,
  );
}

export const useKnowledgeChunkUpsertMutation = <TData = ApiReply, TBody = Body>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/knowledge/document/chunk/upsert", options);

export const useKnowledgeChunkDeleteMutation = <TData = ApiReply, TBody = Body>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/knowledge/document/chunk/delete", options);
