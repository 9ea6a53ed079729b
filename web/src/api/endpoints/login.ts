import type { QueryKey } from "@tanstack/react-query";
import { buildQueryKey, useApiQuery, type QueryHookOptions } from "../hooks";
import type { ShortTokenParams, ShortTokenReply } from "../types";

// GET /login/generate_short_token
export const getLoginGenerateShortTokenQueryKey = (params?: ShortTokenParams): QueryKey =>
  buildQueryKey({ url: "/login/generate_short_token" }, params);

export function useLoginGenerateShortToken<TData = ShortTokenReply>(
  params?: ShortTokenParams,
  options?: QueryHookOptions<TData>,
) {
  return useApiQuery<TData>(
    getLoginGenerateShortTokenQueryKey(params),
    { method: "GET", url: "/login/generate_short_token", params },
    options,
  );
}
