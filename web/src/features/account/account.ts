/** Credits as a whole, non-negative number; anything that is not a number shows as 0. */
export function formatCredits(value: unknown): string {
  return typeof value === "number" && Number.isFinite(value) ? String(Math.max(0, Math.floor(value))) : "0";
}
