import type { QueryKey } from "@tanstack/react-query";
import {
  buildQueryKey,
  pathSegment,
  useApiMutation,
  useApiQuery,
  type MutationHookOptions,
  type QueryHookOptions,
} from "../hooks";
import type { ApiReply, PageParams } from "../types";

// GET /resume/diagnosis/history
export const getResumeDiagnosisHistoryQueryKey = (params?: PageParams): QueryKey =>
  buildQueryKey({ url: "/resume/diagnosis/history" }, params);

export function useResumeDiagnosisHistory<TData = ApiReply>(params?: PageParams, options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(
    getResumeDiagnosisHistoryQueryKey(params),
    { method: "GET", url: "/resume/diagnosis/history", params },
    options,
  );
}

// GET /resume/diagnosis/:id
export const getResumeDiagnosisQueryKey = (id: number | string): QueryKey =>
  buildQueryKey({ url: "/resume/diagnosis/:id", params: { id } });

export function useResumeDiagnosis<TData = ApiReply>(id: number | string, options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(
    getResumeDiagnosisQueryKey(id),
    { method: "GET", url: `/resume/diagnosis/${pathSegment(id)}` },
    options,
  );
}

// GET /resume/list
export const getResumeListQueryKey = (): QueryKey => buildQueryKey({ url: "/resume/list" });

export function useResumeList<TData = ApiReply>(options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(getResumeListQueryKey(), { method: "GET", url: "/resume/list" }, options);
}

// GET /resume/:resume_id/diagnosis/history
export interface ResumePathParams {
  resumeId: number | string;
}

export const getResumeDiagnosisHistoryByResumeQueryKey = (path: ResumePathParams, params?: PageParams): QueryKey =>
  buildQueryKey({ url: "/resume/:resume_id/diagnosis/history", params: { resumeId: path.resumeId } }, params);

export function useResumeDiagnosisHistoryByResume<TData = ApiReply>(
  path: ResumePathParams,
  params?: PageParams,
  options?: QueryHookOptions<TData>,
) {
  return useApiQuery<TData>(
    getResumeDiagnosisHistoryByResumeQueryKey(path, params),
    { method: "GET", url: `/resume/${pathSegment(path.resumeId)}/diagnosis/history`, params },
    options,
  );
}

// POST endpoints
type Body = Record<string, unknown>;

export const useResumeDeleteMutation = <TData = ApiReply, TBody = Body>(options?: MutationHookOptions<TData, TBody>) =>
  useApiMutation<TData, TBody>("/resume/delete", options);

export const useResumeSaveMutation = <TData = ApiReply, TBody = Body>(options?: MutationHookOptions<TData, TBody>) =>
  useApiMutation<TData, TBody>("/resume/save", options);
