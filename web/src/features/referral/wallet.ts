/** The commission wallet's reply and how its amounts and times are written. */

export interface OverseasCommissions {
  currency?: string;
  pending_cents?: number;
  paid_cents?: number;
  records?: { amount_cents?: number; invitee?: string; created_at?: number | string }[];
}

export interface RewardRecord {
  amount: number | undefined;
  invitee: string;
  reward_time: number | string | undefined;
}

export interface CommissionWallet {
  reward_balance: number | undefined;
  used_reward: number | undefined;
  reward_records: RewardRecord[];
  /** Credit activity is not reported by the service yet; the table stays empty. */
  reward_usage_records: never[];
}

export const UNEXPECTED_COMMISSION_CURRENCY = "Unexpected commission currency";

/** Amounts are only meaningful in US cents; a reply in anything else is refused, not converted. */
export function toCommissionWallet(reply: OverseasCommissions | null | undefined): CommissionWallet {
  if (reply?.currency !== "usd") throw new Error(UNEXPECTED_COMMISSION_CURRENCY);
  return {
    reward_balance: reply.pending_cents,
    used_reward: reply.paid_cents,
    reward_records: (reply.records ?? []).map((r) => ({
      amount: r.amount_cents,
      invitee: typeof r.invitee === "string" ? r.invitee : "",
      reward_time: r.created_at,
    })),
    reward_usage_records: [],
  };
}

/** "$" and the cents as dollars with two decimals; an absent amount counts as 0. */
export function formatCommissionMoney(cents: unknown): string {
  const value = typeof cents === "number" && Number.isFinite(cents) ? cents : 0;
  return `$${(value / 100).toFixed(2)}`;
}

const MILLISECONDS_FROM = 10_000_000_000;

/**
 * A record time in the browser's local format. Numbers below 10^10 are seconds, larger ones
 * milliseconds; texts are parsed as dates. Something that is not a date is shown as it came.
 */
export function formatCommissionTime(value: unknown, locale?: string): string {
  if (value === undefined || value === null || value === "") return "-";
  const date =
    typeof value === "number" ? new Date(value < MILLISECONDS_FROM ? value * 1000 : value) : new Date(String(value));
  if (Number.isNaN(date.getTime())) return String(value);
  return date.toLocaleString(locale);
}
