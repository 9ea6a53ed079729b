import type { QueryKey } from "@tanstack/react-query";
import { buildQueryKey, useApiQuery, type QueryHookOptions } from "../hooks";
import type { ShortTokenReply } from "../types";

// GET /login/generate_short_token
export const getLoginGenerateShortTokenQueryKey = (): QueryKey =>
  buildQueryKey({ url: "/login/generate_short_token" });

export function useLoginGenerateShortToken<TData = ShortTokenReply>(options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(
    getLoginGenerateShortTokenQueryKey(),
    { method: "GET", url: "/login/generate_short_token" },
    options,
  );
}
