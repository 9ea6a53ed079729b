import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useSearchParams } from "react-router-dom";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { toast } from "sonner";
import { getUserInfoQueryKey, useUserInfo, type UserInfo } from "@/api";
import { getAuthToken } from "@/auth";
import { getEndpointConfig } from "@/config";
import { useAuth } from "@/features/auth";
import {
  GUEST_TIER_STATE,
  MEMBER_GROWTH_QUERY_KEY,
  fetchMemberGrowth,
  tierStateFromGrowth,
  type MemberGrowth,
  type TierLike,
  type TierState,
} from "@/features/pricing";
import { openExternalUrl } from "@/platform/app";
import { isDesktopShell } from "@/platform/environment";
import { checkoutOutcome, openCheckout } from "./checkoutFlow";
import { createCheckout, fetchCheckoutState } from "./checkoutService";
import {
  PENDING_CHECKOUT_TTL_MS,
  STRIPE_PENDING_CHECKOUT_KEY,
  clearPendingCheckout,
  pendingCheckoutApplies,
  readPendingCheckout,
  savePendingCheckout,
  type CheckoutPlanType,
  type PendingCheckout,
  type UserSnapshot,
} from "./pendingCheckout";

export const CHECKOUT_QUERY_PARAM = "checkout";
export const CHECKOUT_CANCELLED = "cancelled";

export interface ChargeCheckout {
  pending: PendingCheckout | null;
  opening: boolean;
  refreshing: boolean;
  startCheckout: (planType: CheckoutPlanType, planId: string) => Promise<void>;
  refreshPendingCheckout: () => Promise<void>;
  dismissPending: () => void;
  /** The tier state the plan previews project from; null while it is not known. */
  tierState: TierState<TierLike> | null;
  tierLoading: boolean;
  retryTier: () => void;
  requestLogin: () => void;
}

function snapshotOf(info: UserInfo | undefined): UserSnapshot | null {
  if (!info) return null;
  return {
    is_member: info.is_member === true,
    membership_expired_at: info.membership_expired_at ?? null,
    remain_points: info.remain_points,
  };
}

const hasUserId = (info: UserInfo | undefined) => info?.user_id !== undefined && info.user_id !== null && info.user_id !== "";

/** Everything of the charge page that is not layout: the checkout, its pending record and the tier previews. */
export function useChargeCheckout(): ChargeCheckout {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const { isAuthenticated, isLoading: authLoading, requestLogin } = useAuth();
  const [searchParams, setSearchParams] = useSearchParams();
  const userInfo = useUserInfo({ query: { enabled: isAuthenticated } });
  const info = isAuthenticated ? userInfo.data : undefined;
  const userId = hasUserId(info) ? info!.user_id : null;

  const growth = useQuery<MemberGrowth, Error>({
    queryKey: [...MEMBER_GROWTH_QUERY_KEY, userId],
    queryFn: fetchMemberGrowth,
    enabled: isAuthenticated && userId !== null,
    retry: false,
  });

  const [pending, setPending] = useState<PendingCheckout | null>(() => readPendingCheckout());
  const [opening, setOpening] = useState(false);
  const [refreshing, setRefreshing] = useState(false);
  const openingRef = useRef(false);

  const dropPending = useCallback(() => {
    clearPendingCheckout();
    setPending(null);
  }, []);

  // Coming back from a cancelled payment: forget the checkout and tidy the address without a new entry.
  useEffect(() => {
    if (searchParams.get(CHECKOUT_QUERY_PARAM) !== CHECKOUT_CANCELLED) return;
    dropPending();
    const next = new URLSearchParams(searchParams);
    next.delete(CHECKOUT_QUERY_PARAM);
    setSearchParams(next, { replace: true });
  }, [searchParams, setSearchParams, dropPending]);

  // A record from another user, or one that ran out, is dropped as soon as the page sees it.
  useEffect(() => {
    if (!pending) return;
    if (!pendingCheckoutApplies(pending, isAuthenticated ? userId : undefined)) {
      dropPending();
      return;
    }
    const timer = setTimeout(dropPending, Math.max(0, pending.startedAt + PENDING_CHECKOUT_TTL_MS - Date.now()) + 50);
    return () => clearTimeout(timer);
  }, [pending, userId, isAuthenticated, dropPending]);

  // Another tab opened, paid or dismissed a checkout: every tab shows the same state.
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key !== STRIPE_PENDING_CHECKOUT_KEY && event.key !== null) return;
      setPending(readPendingCheckout());
      void queryClient.invalidateQueries({ queryKey: getUserInfoQueryKey() });
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, [queryClient]);

  const startCheckout = useCallback(
    async (planType: CheckoutPlanType, planId: string) => {
      if (!isAuthenticated) {
        requestLogin();
        return;
      }
      const cached = info ?? queryClient.getQueryData<UserInfo>(getUserInfoQueryKey());
      const snapshot = snapshotOf(cached);
      if (!hasUserId(cached) || !snapshot) {
        toast.error(t("charge.stripe.userInfoUnavailable"));
        return;
      }
      if (openingRef.current) return;
      openingRef.current = true;
      setOpening(true);
      try {
        const { API_BASE_URL } = getEndpointConfig();
        const result = await openCheckout(
          { planType, planId, userId: cached!.user_id, snapshot },
          {
            isDesktop: isDesktopShell(),
            apiBaseUrl: API_BASE_URL,
            openBlankWindow: () => window.open("about:blank", "_blank"),
            openExternal: openExternalUrl,
            createCheckout: (product) => createCheckout(product, { apiBaseUrl: API_BASE_URL, token: getAuthToken() }),
            savePending: (record) => {
              savePendingCheckout(record);
              setPending(record);
            },
            clearPending: dropPending,
            now: Date.now,
          },
        );
        if (result.kind === "failed") toast.error(result.message ?? t("charge.stripe.openFailed"));
      } finally {
        openingRef.current = false;
        setOpening(false);
      }
    },
    [isAuthenticated, requestLogin, info, queryClient, t, dropPending],
  );

  const refreshPendingCheckout = useCallback(async () => {
    if (!isAuthenticated) {
      requestLogin();
      return;
    }
    const record = pending;
    if (!record) return;
    setRefreshing(true);
    try {
      let state;
      try {
        state = await fetchCheckoutState(record.checkoutID, { apiBaseUrl: getEndpointConfig().API_BASE_URL, token: getAuthToken() });
      } catch (error) {
        console.error("Failed to refresh Stripe account status:", error);
        toast.error(t("charge.stripe.refreshFailed"));
        return;
      }
      switch (checkoutOutcome(state)) {
        case "paid":
          dropPending();
          // Stale and fetched again before the tier, so balance, membership and tier change together.
          await queryClient.invalidateQueries({ queryKey: getUserInfoQueryKey(), refetchType: "all" });
          await queryClient.invalidateQueries({ queryKey: MEMBER_GROWTH_QUERY_KEY });
          break;
        case "ended":
          dropPending();
          toast.error(t("charge.stripe.checkoutEnded"));
          break;
        case "processing":
          toast.info(t("charge.stripe.paymentProcessing"));
          break;
        default:
          toast.info(t("charge.stripe.refreshPending"));
      }
    } finally {
      setRefreshing(false);
    }
  }, [isAuthenticated, requestLogin, pending, queryClient, t, dropPending]);

  const failed = userInfo.isError || growth.isError;
  const tierState = useMemo<TierState<TierLike> | null>(() => {
    if (authLoading) return null;
    if (!isAuthenticated) return GUEST_TIER_STATE;
    if (userId === null || !growth.data || failed) return null;
    return tierStateFromGrowth(growth.data);
  }, [authLoading, isAuthenticated, userId, growth.data, failed]);
  const tierLoading = authLoading || (isAuthenticated && tierState === null && !failed && !(userInfo.isSuccess && userId === null));

  const retryTier = useCallback(() => {
    if (userInfo.isError || userId === null) void userInfo.refetch();
    else void growth.refetch();
  }, [userInfo, userId, growth]);

  return {
    pending,
    opening,
    refreshing,
    startCheckout,
    refreshPendingCheckout,
    dismissPending: dropPending,
    tierState,
    tierLoading,
    retryTier,
    requestLogin,
  };
}
