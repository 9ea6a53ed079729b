import type { AxiosRequestConfig } from "axios";
import type { QueryKey } from "@tanstack/react-query";
import {
  buildQueryKey,
  requestBody,
  useApiMutation,
  useApiQuery,
  type MutationHookOptions,
  type QueryHookOptions,
} from "../hooks";
import type { ApiReply, UserInfo } from "../types";

// GET /user/info
export const getUserInfoQueryKey = (): QueryKey => buildQueryKey({ url: "/user/info" });

/** The same key under the name the billing pages use. */
export const userInfoQueryKey = getUserInfoQueryKey;

export function getUserInfoQueryOptions<TData = UserInfo>(client?: AxiosRequestConfig) {
  return {
    queryKey: getUserInfoQueryKey(),
    queryFn: requestBody<TData>({ method: "GET", url: "/user/info" }, client),
  };
}

export function useUserInfo<TData = UserInfo>(options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(getUserInfoQueryKey(), { method: "GET", url: "/user/info" }, options);
}

// GET /user/reward_info
export const getUserRewardInfoQueryKey = (): QueryKey => buildQueryKey({ url: "/user/reward_info" });

export function useUserRewardInfo<TData = ApiReply>(options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(getUserRewardInfoQueryKey(), { method: "GET", url: "/user/reward_info" }, options);
}

// POST /user/use_recharge_code
export const useUserUseRechargeCodeMutation = <TData = ApiReply, TBody = Record<string, unknown>>(
  options?: MutationHookOptions<TData, TBody>,
) => useApiMutation<TData, TBody>("/user/use_recharge_code", options);

// GET /user/referral_code
/** Per user, so a second account in the same tab never shares the first one's code. */
export const getUserReferralCodeQueryKey = (userId: number | string): QueryKey => ["referral-code", userId];

export function useUserReferralCode<TData = { code?: string }>(
  userId: number | string | null | undefined,
  options?: QueryHookOptions<TData>,
) {
  return useApiQuery<TData>(
    getUserReferralCodeQueryKey(userId ?? ""),
    { method: "GET", url: "/user/referral_code" },
    { ...options, query: { enabled: userId !== null && userId !== undefined && userId !== "", staleTime: Infinity, gcTime: Infinity, ...options?.query } },
  );
}

// GET /user/overseas_commissions
export const getUserOverseasCommissionsQueryKey = (): QueryKey => buildQueryKey({ url: "/user/overseas_commissions" });

export function useUserOverseasCommissions<TData = ApiReply>(options?: QueryHookOptions<TData>) {
  return useApiQuery<TData>(getUserOverseasCommissionsQueryKey(), { method: "GET", url: "/user/overseas_commissions" }, options);
}
