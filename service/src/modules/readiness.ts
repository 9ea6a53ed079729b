import type { ServiceModule } from "../services.js";
import type { UserRow } from "../auth/users.js";

/** Points are minutes of use. */
const SECONDS_PER_POINT = 60;
/** Below this many points a user who is not an active member is warned. */
export const LOW_POINTS_THRESHOLD = 60;
/** A membership ending within this many hours counts as expiring. */
export const MEMBERSHIP_HORIZON_HOURS = 72;
const POLICY_VERSION = "1";

export type MembershipStatus = "none" | "active" | "expiring" | "expired";
export type ReadinessReason = "low_points" | "membership_expired" | "membership_expiring";

export function membershipStatus(user: UserRow, now: number): MembershipStatus {
  const expiresAt = user.membership_expires_at;
  if (expiresAt === null) return "none";
  if (expiresAt <= now) return "expired";
  return expiresAt - now <= MEMBERSHIP_HORIZON_HOURS * 3600 ? "expiring" : "active";
}

/** Seconds of use the balance buys; the small epsilon keeps 0.29 points at 17 s, not 16. */
export function remainSeconds(points: number): number {
  return Math.max(0, Math.floor(points * SECONDS_PER_POINT + 1e-9));
}

export function readinessNotice(user: UserRow, now: number) {
  const status = membershipStatus(user, now);
  const seconds = remainSeconds(user.remain_points);
  const reasons: ReadinessReason[] = [];
  if (seconds < LOW_POINTS_THRESHOLD * SECONDS_PER_POINT && status !== "active") reasons.push("low_points");
  if (status === "expired") reasons.push("membership_expired");
  if (status === "expiring") reasons.push("membership_expiring");
  const notice: Record<string, unknown> = {
    policy_version: POLICY_VERSION,
    user_id: String(user.id),
    checked_at: new Date(now * 1000).toISOString(),
    remain_seconds: seconds,
    remain_points: Math.max(0, user.remain_points),
    membership_status: status,
    membership_horizon_hours: MEMBERSHIP_HORIZON_HOURS,
    low_points_threshold: LOW_POINTS_THRESHOLD,
    reasons,
  };
  if (user.membership_expires_at !== null) notice.membership_expired_at = new Date(user.membership_expires_at * 1000).toISOString();
  return notice;
}

/** What the session page warns about before a start: a low balance and a membership that ends or ended. */
export const readinessModule: ServiceModule = {
  name: "readiness",
  register({ router, services }) {
    router.get("/copilot/readiness_notice", ({ user }) => readinessNotice(user, services.clock.nowSeconds()));
  },
};
