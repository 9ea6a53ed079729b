/**
 * The checkout a user opened and has not confirmed yet, kept in local storage so a reload, a
 * return from the payment page or another tab sees the same pending state.
 */

export const STRIPE_PENDING_CHECKOUT_KEY = "nordalyn-stripe-pending-checkout";
export const PENDING_CHECKOUT_TTL_MS = 30 * 60 * 1000;

export type CheckoutPlanType = "points" | "membership";

export interface UserSnapshot {
  is_member: boolean;
  membership_expired_at: unknown;
  remain_points: unknown;
}

export interface PendingCheckout {
  checkoutID: string;
  planName: string;
  planType: CheckoutPlanType;
  startedAt: number;
  userID: string | number;
  userSnapshot: UserSnapshot;
}

function storage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

const present = (value: unknown) => value !== undefined && value !== null && value !== "";

function isUsable(value: unknown, now: number): value is PendingCheckout {
  if (!value || typeof value !== "object") return false;
  const record = value as Record<string, unknown>;
  if (typeof record.startedAt !== "number" || !Number.isFinite(record.startedAt)) return false;
  if (!["checkoutID", "planName", "planType", "userID", "userSnapshot"].every((field) => present(record[field]))) return false;
  return now - record.startedAt <= PENDING_CHECKOUT_TTL_MS;
}

/** The stored record, or nothing; an unreadable, incomplete or expired record is removed on the way. */
export function readPendingCheckout(now = Date.now()): PendingCheckout | null {
  const store = storage();
  if (!store) return null;
  let raw: string | null;
  try {
    raw = store.getItem(STRIPE_PENDING_CHECKOUT_KEY);
  } catch {
    return null;
  }
  if (raw === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch (error) {
    console.warn("Failed to read pending Stripe checkout state:", error);
    clearPendingCheckout();
    return null;
  }
  if (!isUsable(parsed, now)) {
    clearPendingCheckout();
    return null;
  }
  return parsed;
}

export function savePendingCheckout(record: PendingCheckout): void {
  try {
    storage()?.setItem(STRIPE_PENDING_CHECKOUT_KEY, JSON.stringify(record));
  } catch {
    // Storage full or blocked: the dialog still shows for this page, it just won't survive a reload.
  }
}

export function clearPendingCheckout(): void {
  try {
    storage()?.removeItem(STRIPE_PENDING_CHECKOUT_KEY);
  } catch {
    /* nothing to clear */
  }
}

/** Whether a record still applies on this page: not too old and started by the signed-in user. */
export function pendingCheckoutApplies(record: PendingCheckout, userId: string | number | null | undefined, now = Date.now()): boolean {
  if (now - record.startedAt > PENDING_CHECKOUT_TTL_MS) return false;
  // The user id is compared as text: the service may answer it as a number or a string.
  if (userId !== null && userId !== undefined && String(record.userID) !== String(userId)) return false;
  return true;
}
