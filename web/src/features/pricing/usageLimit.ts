export type UsageLimitStatus = "available" | "warning" | "full" | "exceeded";

/**
 * Where a count stands against a tier limit. No limit (not finite, or 0 and below) is always
 * available; the warning starts at the limit times the ratio, rounded up.
 */
export function getUsageLimitStatus({
  current,
  limit,
  warningRatio = 0.8,
}: {
  current: number;
  limit: number;
  warningRatio?: number;
}): UsageLimitStatus {
  if (!Number.isFinite(limit) || limit <= 0) return "available";
  if (current > limit) return "exceeded";
  if (current >= limit) return "full";
  // Binary fractions make 10 × 0.7 come out as 7.000000000000001; without the nudge it would round up to 8.
  if (current >= Math.ceil(limit * warningRatio - 1e-9)) return "warning";
  return "available";
}
