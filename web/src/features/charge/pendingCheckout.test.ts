import { afterEach, describe, expect, it, vi } from "vitest";
import {
  PENDING_CHECKOUT_TTL_MS,
  STRIPE_PENDING_CHECKOUT_KEY,
  pendingCheckoutApplies,
  readPendingCheckout,
  savePendingCheckout,
  type PendingCheckout,
} from "./pendingCheckout";

const NOW = 1_800_000_000_000;
const record = (fields: Partial<PendingCheckout> = {}): PendingCheckout => ({
  checkoutID: "cs_1",
  planName: "classic",
  planType: "points",
  startedAt: NOW,
  userID: 7,
  userSnapshot: { is_member: false, membership_expired_at: null, remain_points: 5 },
  ...fields,
});

afterEach(() => localStorage.clear());

describe("the stored pending checkout", () => {
  it("reads back what was saved while it is fresh", () => {
    savePendingCheckout(record());
    expect(readPendingCheckout(NOW + PENDING_CHECKOUT_TTL_MS)).toEqual(record());
  });

  it.each([
    ["older than 30 minutes", JSON.stringify(record({ startedAt: NOW - 31 * 60 * 1000 }))],
    ["without a checkout id", JSON.stringify(record({ checkoutID: "" }))],
    ["without a user", JSON.stringify({ ...record(), userID: undefined })],
    ["with a start time that is text", JSON.stringify(record({ startedAt: String(NOW) as unknown as number }))],
    ["not JSON", "{broken"],
    ["not an object", "42"],
  ])("drops a record %s", (_label, raw) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    localStorage.setItem(STRIPE_PENDING_CHECKOUT_KEY, raw);
    expect(readPendingCheckout(NOW)).toBeNull();
    expect(localStorage.getItem(STRIPE_PENDING_CHECKOUT_KEY)).toBeNull();
    warn.mockRestore();
  });

  it("applies only to the user who started it, compared as text", () => {
    expect(pendingCheckoutApplies(record(), "7", NOW)).toBe(true);
    expect(pendingCheckoutApplies(record(), 8, NOW)).toBe(false);
    // Until the signed-in user is known the record is kept.
    expect(pendingCheckoutApplies(record(), undefined, NOW)).toBe(true);
    expect(pendingCheckoutApplies(record(), 7, NOW + PENDING_CHECKOUT_TTL_MS + 1)).toBe(false);
  });
});
