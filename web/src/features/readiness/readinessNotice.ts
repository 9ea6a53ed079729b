/**
 * The service's view of whether an account is ready for a session: a low balance, a Pro
 * membership about to end or already ended. Only a reply that passes the schema is shown.
 */
import { z } from "zod";

export const READINESS_REASONS = ["low_points", "membership_expired", "membership_expiring"] as const;
export type ReadinessReason = (typeof READINESS_REASONS)[number];

/** Below an hour of answers left the balance counts as low (unless a membership covers it). */
export const LOW_BALANCE_SECONDS = 3600;

const dateTimeWithOffset = z.string().datetime({ offset: true });

export const readinessNoticeSchema = z.object({
  code: z.literal(0),
  policy_version: z.string().min(1),
  user_id: z.string().min(1),
  checked_at: dateTimeWithOffset,
  remain_seconds: z.number().int().min(0),
  remain_points: z.number().finite().min(0),
  membership_status: z.enum(["none", "active", "expiring", "expired"]),
  membership_expired_at: dateTimeWithOffset.optional(),
  membership_horizon_hours: z.number().gt(0),
  low_points_threshold: z.literal(60),
  reasons: z.array(z.enum(READINESS_REASONS)),
});

export type ReadinessNoticeReply = z.infer<typeof readinessNoticeSchema>;

/** The reply's reasons, in its order, each kept only when the reply's own figures support it. */
export function getReadinessReasons(reply: ReadinessNoticeReply): ReadinessReason[] {
  const hasDate = reply.membership_expired_at !== undefined;
  return reply.reasons.filter((reason) => {
    switch (reason) {
      case "low_points":
        return reply.remain_seconds < LOW_BALANCE_SECONDS && reply.membership_status !== "active";
      case "membership_expired":
        return hasDate && reply.membership_status === "expired";
      case "membership_expiring":
        return hasDate && reply.membership_status === "expiring";
    }
  });
}

/**
 * Cuts a non-negative number down to two decimals as written in decimal: 0.29 stays 0.29 and
 * 12.349 becomes 12.34. Multiplying by 100 in binary floating point would turn 0.29 into
 * 28.999999999999996 and so show 0.28.
 */
export function truncateToHundredths(value: number): number {
  if (!Number.isFinite(value) || value < 0) return value;
  // The shortest text that reads back as the same number: the decimal the user would see.
  const text = value.toString();
  if (text.includes("e")) return value < 1 ? 0 : value;
  const point = text.indexOf(".");
  return point < 0 ? value : Number(text.slice(0, point + 3));
}

export function formatReadinessPoints(points: number, language: string): string {
  return new Intl.NumberFormat(language, { maximumFractionDigits: 2 }).format(truncateToHundredths(points));
}

export function formatReadinessExpiry(iso: string | undefined, language: string): string {
  if (!iso) return "";
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return "";
  return new Intl.DateTimeFormat(language, {
    year: "numeric",
    month: "short",
    day: "numeric",
    hour: "2-digit",
    minute: "2-digit",
  }).format(date);
}

/** Renewing solves every reason but a low balance; a low balance alone needs credits. */
export function readinessAction(reasons: readonly ReadinessReason[]): "renew" | "recharge" {
  return reasons.some((reason) => reason !== "low_points") ? "renew" : "recharge";
}
