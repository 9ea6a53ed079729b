/**
 * The shape every endpoint hook shares: a cache key built from the path (and
 * path parameters) plus an optional parameter record, a query or mutation
 * function that goes through `apiRequest` and returns the reply body, and
 * caller options that win over the defaults.
 */
import {
  useMutation,
  useQuery,
  useSuspenseQuery,
  type QueryKey,
  type UseMutationOptions,
  type UseMutationResult,
  type UseQueryOptions,
  type UseQueryResult,
  type UseSuspenseQueryOptions,
  type UseSuspenseQueryResult,
} from "@tanstack/react-query";
import type { AxiosError, AxiosRequestConfig } from "axios";
import { apiRequest } from "./client";

export type ApiError = AxiosError;

export interface QueryHookOptions<TData, TError = ApiError> {
  /** Merged over the defaults; its `queryKey`, when given, replaces the built key. */
  query?: Partial<UseQueryOptions<TData, TError, TData, QueryKey>>;
  /** Passed on to `apiRequest`. */
  client?: AxiosRequestConfig;
}

export interface SuspenseQueryHookOptions<TData, TError = ApiError> {
  query?: Partial<UseSuspenseQueryOptions<TData, TError, TData, QueryKey>>;
  client?: AxiosRequestConfig;
}

export interface MutationHookOptions<TData, TVariables, TError = ApiError, TContext = unknown> {
  mutation?: UseMutationOptions<TData, TError, TVariables, TContext>;
  client?: AxiosRequestConfig;
}

export type QueryHookResult<TData, TError = ApiError> = UseQueryResult<TData, TError> & {
  queryKey: QueryKey;
};

export type SuspenseQueryHookResult<TData, TError = ApiError> = UseSuspenseQueryResult<TData, TError> & {
  queryKey: QueryKey;
};

export interface UrlKeyPart {
  url: string;
  params?: Record<string, unknown>;
}

/** [{url, params?}] plus the query parameters as a second element only when given. */
export function buildQueryKey(part: UrlKeyPart, params?: object): QueryKey {
  return params === undefined ? [part] : [part, params];
}

/** Inserts a path parameter so that it can only ever fill its own segment. */
export function pathSegment(value: string | number): string {
  return encodeURIComponent(String(value));
}

export function requestBody<TData>(request: AxiosRequestConfig, client?: AxiosRequestConfig) {
  return async (): Promise<TData> => (await apiRequest<TData>({ ...request, ...client })).data;
}

export function useApiQuery<TData, TError = ApiError>(
  builtKey: QueryKey,
  request: AxiosRequestConfig,
  options?: QueryHookOptions<TData, TError>,
): QueryHookResult<TData, TError> {
  const queryKey = options?.query?.queryKey ?? builtKey;
  const result = useQuery<TData, TError, TData, QueryKey>({
    queryFn: requestBody<TData>(request, options?.client),
    ...options?.query,
    queryKey,
  }) as QueryHookResult<TData, TError>;
  result.queryKey = queryKey;
  return result;
}

export function useApiSuspenseQuery<TData, TError = ApiError>(
  builtKey: QueryKey,
  request: AxiosRequestConfig,
  options?: SuspenseQueryHookOptions<TData, TError>,
): SuspenseQueryHookResult<TData, TError> {
  const queryKey = options?.query?.queryKey ?? builtKey;
  const result = useSuspenseQuery<TData, TError, TData, QueryKey>({
    queryFn: requestBody<TData>(request, options?.client),
    ...options?.query,
    queryKey,
  }) as SuspenseQueryHookResult<TData, TError>;
  result.queryKey = queryKey;
  return result;
}

export function useApiMutation<TData, TVariables, TError = ApiError, TContext = unknown>(
  url: string,
  options?: MutationHookOptions<TData, TVariables, TError, TContext>,
): UseMutationResult<TData, TError, TVariables, TContext> {
  return useMutation<TData, TError, TVariables, TContext>({
    mutationFn: (data: TVariables) => requestBody<TData>({ method: "POST", url, data }, options?.client)(),
    ...options?.mutation,
  });
}
