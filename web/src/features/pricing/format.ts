/** Credits and dollar amounts as every billing screen writes them. */

const WHOLE_DIGITS = new Intl.NumberFormat("en-US", { useGrouping: false, maximumFractionDigits: 0 });
const DOLLARS = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD", minimumFractionDigits: 0, maximumFractionDigits: 0 });
const DOLLARS_AND_CENTS = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD", minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** Whole credits, never below 0, plain digits; anything that is not a finite number shows "0". */
export function formatPoints(value: unknown): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return "0";
  return WHOLE_DIGITS.format(Math.max(0, Math.floor(value)));
}

/** "$19" for whole dollars, "$18.99" otherwise, with en-US grouping ("$1,234.50"). */
export function formatUsdCents(cents: number): string {
  const amount = Number.isFinite(cents) ? cents : 0;
  return (amount % 100 === 0 ? DOLLARS : DOLLARS_AND_CENTS).format(amount / 100);
}
