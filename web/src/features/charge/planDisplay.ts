/** How the charge page writes plan prices, unit prices, interview estimates and Pro durations. */

/** Whole US dollars, no decimals: "$49". */
export function formatPlanPrice(price: number): string {
  return `$${Math.round(Number.isFinite(price) ? price : 0)}`;
}

/** Dollars per credit with exactly three decimals ("$0.223" for 49 / 220); "" for a pack without credits. */
export function formatUnitPrice(price: number, credits: number): string {
  if (!Number.isFinite(price) || !Number.isFinite(credits) || credits <= 0) return "";
  return `$${(price / credits).toFixed(3)}`;
}

/** Interviews a pack covers: one credit is a minute, an interview lasts 30 to 60 minutes. */
export function interviewEstimate(credits: number): { min: number; max: number } {
  const minutes = Number.isFinite(credits) ? Math.max(0, credits) : 0;
  return { min: Math.floor(minutes / 60), max: Math.floor(minutes / 30) };
}

export type ProDuration = { unit: "days"; count: number } | { unit: "hours"; count: number };

/** A pass's length: whole hours, shown as days from a full day on. */
export function proDuration(minutes: number): ProDuration {
  const hours = Math.round((Number.isFinite(minutes) ? minutes : 0) / 60);
  return hours >= 24 ? { unit: "days", count: hours / 24 } : { unit: "hours", count: hours };
}
