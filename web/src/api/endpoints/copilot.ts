import type { QueryKey } from "@tanstack/react-query";
import type { AxiosRequestConfig } from "axios";
import {
  buildQueryKey,
  requestBody,
  useApiMutation,
  useApiQuery,
  useApiSuspenseQuery,
  type MutationHookOptions,
  type QueryHookOptions,
  type SuspenseQueryHookOptions,
} from "../hooks";
import type {
  ApiReply,
  CopilotCreateReply,
  CopilotRecordParams,
  CopilotRecordReply,
  CopilotScreenshotReply,
  RecordIdParams,
  TranslationCapabilitiesReply,
} from "../types";

// GET /copilot/detail
export const getCopilotDetailQueryKey = (params?: RecordIdParams): QueryKey =>
  buildQueryKey({ url: "/copilot/detail" }, params);

export function useCopilotDetailSuspense<TData = ApiReply>(
  params?: RecordIdParams,
  options?: SuspenseQueryHookOptions<TData>,
) {
  return useApiSuspenseQuery<TData>(
    getCopilotDetailQueryKey(params),
    { method: "GET", url: "/copilot/detail", params },
    options,
  );
}

/** The detail read once, outside the cache: for callers that must not rebuild what the cached query feeds. */
export function getCopilotDetail<TData = ApiReply>(params: RecordIdParams, client?: AxiosRequestConfig) {
  return requestBody<TData>({ method: "GET", url: "/copilot/detail", params }, client)();
}

// GET /copilot/languages
export const getCopilotLanguagesQueryKey = (): QueryKey => buildQueryKey({ url: "/copilot/languages" });

export function useCopilotLanguages<TData = ApiReply>(options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(getCopilotLanguagesQueryKey(), { method: "GET", url: "/copilot/languages" }, options);
}

// GET /copilot/record
export const getCopilotRecordQueryKey = (params?: CopilotRecordParams): QueryKey =>
  buildQueryKey({ url: "/copilot/record" }, params);

export function useCopilotRecord<TData = CopilotRecordReply>(
  params?: CopilotRecordParams,
  options?: QueryHookOptions<TData>,
) {
  return useApiQuery<TData>(
    getCopilotRecordQueryKey(params),
    { method: "GET", url: "/copilot/record", params },
    options,
  );
}

// POST /copilot/screenshot
/** Multipart, with a time-out and an abort signal in `client`, so a plain request rather than a mutation. */
export function postCopilotScreenshot<TData = CopilotScreenshotReply>(form: FormData, client?: AxiosRequestConfig) {
  return requestBody<TData>({ method: "POST", url: "/copilot/screenshot", data: form }, client)();
}

// GET /copilot/translation_capabilities
export const getCopilotTranslationCapabilitiesQueryKey = (): QueryKey =>
  buildQueryKey({ url: "/copilot/translation_capabilities" });

/** Asked once per start, with a time-out and an abort signal in `client`, so a plain request rather than a query. */
export function getCopilotTranslationCapabilities<TData = TranslationCapabilitiesReply>(client?: AxiosRequestConfig) {
  return requestBody<TData>({ method: "GET", url: "/copilot/translation_capabilities" }, client)();
}

// GET /copilot/update_time
export const getCopilotUpdateTimeQueryKey = (params?: RecordIdParams): QueryKey =>
  buildQueryKey({ url: "/copilot/update_time" }, params);

export function useCopilotUpdateTime<TData = ApiReply>(params?: RecordIdParams, options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(
    getCopilotUpdateTimeQueryKey(params),
    { method: "GET", url: "/copilot/update_time", params },
    options,
  );
}

// POST endpoints
export const useCopilotCandidateMutation = <TData = ApiReply, TBody = Record<string, unknown>>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/copilot/candidate", options);

export const useCopilotCreateMutation = <TData = CopilotCreateReply, TBody = Record<string, unknown>>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/copilot/create", options);

export const useCopilotDeleteMutation = <TData = ApiReply, TBody = Record<string, unknown>>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/copilot/delete", options);

export const useCopilotFinishMutation = <TData = ApiReply, TBody = Record<string, unknown>>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/copilot/finish", options);

export const useCopilotStartMutation = <TData = ApiReply, TBody = Record<string, unknown>>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/copilot/start", options);

export const useCopilotUploadImageMutation = <TData = ApiReply, TBody = unknown>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/copilot/upload_image", options);
