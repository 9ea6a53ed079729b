/** Marks a navigation that began on the account page, so the target page offers a way back. */
export function withFromMe(path: string): string {
  const [pathname, query = ""] = path.split("?");
  const params = new URLSearchParams(query);
  params.set("from", "me");
  return `${pathname}?${params}`;
}

/** Credits as a whole, non-negative number; anything that is not a number shows as 0. */
export function formatCredits(value: unknown): string {
  return typeof value === "number" && Number.isFinite(value) ? String(Math.max(0, Math.floor(value))) : "0";
}
