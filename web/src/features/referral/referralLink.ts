import { getEndpointConfig } from "@/config/endpoints";
import type { GrowthTier } from "@/features/pricing";
import { REFERRAL_CODE_PATTERN, REFERRAL_PARAM } from "./referralCode";

export interface ReferralLinkInput {
  signedIn: boolean;
  /** The user's referral code once the service has sent it. */
  code: string | null | undefined;
  appBaseUrl?: string;
  wwwBaseUrl?: string;
}

/**
 * The link a user shares. Signed out it is the public site. Signed in it carries the user's own
 * referral code, and until that code has arrived there is no link at all: a link with the user
 * id in its place would pass for a code, could name another user's account and reveals the id.
 */
export function buildReferralLink({
  signedIn,
  code,
  appBaseUrl = getEndpointConfig().APP_BASE_URL,
  wwwBaseUrl = getEndpointConfig().WWW_BASE_URL,
}: ReferralLinkInput): string | null {
  if (!signedIn) return wwwBaseUrl;
  if (typeof code !== "string" || !REFERRAL_CODE_PATTERN.test(code)) return null;
  return `${appBaseUrl}/home?${REFERRAL_PARAM}=${encodeURIComponent(code)}`;
}

const BASE_RATE_PERCENT = 10;

/** A tier's referral rate in percent: its own, 10 when absent, never below 10 at the first tier. */
export function getCommissionRate(tier: Partial<GrowthTier> | null | undefined): number {
  const raw = tier?.commission_rate_percent;
  const rate = typeof raw === "number" && Number.isFinite(raw) ? raw : BASE_RATE_PERCENT;
  const first = tier?.code === "L1" || tier?.level === 1;
  return first ? Math.max(BASE_RATE_PERCENT, rate) : rate;
}
