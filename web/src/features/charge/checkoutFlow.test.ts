import { afterEach, describe, expect, it, vi } from "vitest";
import { POPUP_BLOCKED, checkoutOutcome, openCheckout, type CheckoutPorts, type CheckoutWindow } from "./checkoutFlow";
import { CHECKOUT_UNAVAILABLE } from "./checkoutService";

const API = "http://127.0.0.1:8002";
const STAND_IN = `${API}/stripe/checkout/cs_1/page`;
const request = {
  planType: "points" as const,
  planId: "classic",
  userId: 7,
  snapshot: { is_member: false, membership_expired_at: null, remain_points: 5 },
};

function setup(overrides: Partial<CheckoutPorts> = {}) {
  const popup: CheckoutWindow & { closed: boolean } = {
    opener: {},
    location: { href: "about:blank" },
    closed: false,
    close() {
      this.closed = true;
    },
  };
  const stored: unknown[] = [];
  const ports: CheckoutPorts = {
    isDesktop: false,
    apiBaseUrl: API,
    openBlankWindow: vi.fn(() => popup),
    openExternal: vi.fn(async () => undefined),
    createCheckout: vi.fn(async () => ({ url: STAND_IN, checkoutId: "cs_1" })),
    savePending: (record) => stored.push(record),
    clearPending: () => stored.push(null),
    now: () => 1000,
    ...overrides,
  };
  return { ports, popup, stored };
}

afterEach(() => vi.restoreAllMocks());

describe("opening a checkout", () => {
  it("on the web points the pre-opened, detached window at the checkout and keeps the record", async () => {
    const { ports, popup, stored } = setup();
    const result = await openCheckout(request, ports);
    expect(result.kind).toBe("opened");
    expect(popup.opener).toBeNull();
    expect(popup.location.href).toBe(STAND_IN);
    expect(stored).toEqual([expect.objectContaining({ checkoutID: "cs_1", planName: "classic", planType: "points", startedAt: 1000, userID: 7 })]);
    expect(ports.openExternal).not.toHaveBeenCalled();
  });

  it("in the desktop host opens no window and hands the address to the host", async () => {
    const { ports } = setup({ isDesktop: true });
    expect((await openCheckout(request, ports)).kind).toBe("opened");
    expect(ports.openBlankWindow).not.toHaveBeenCalled();
    expect(ports.openExternal).toHaveBeenCalledWith(STAND_IN);
  });

  it("stops before calling the service when the browser blocks the window", async () => {
    const { ports, stored } = setup({ openBlankWindow: () => null });
    expect(await openCheckout(request, ports)).toEqual({ kind: "failed", message: POPUP_BLOCKED, stored: false });
    expect(ports.createCheckout).not.toHaveBeenCalled();
    expect(stored).toEqual([]);
  });

  it.each([
    ["the service refuses", { createCheckout: async () => Promise.reject(new Error("Unknown product")) }, "Unknown product", false],
    ["the service answers a script address", { createCheckout: async () => ({ url: "javascript:alert(1)", checkoutId: "cs_1" }) }, CHECKOUT_UNAVAILABLE, true],
    ["the service answers another site", { createCheckout: async () => ({ url: "https://evil.example/pay", checkoutId: "cs_1" }) }, CHECKOUT_UNAVAILABLE, true],
  ])("when %s the window closes and nothing stays stored", async (_label, overrides, message, wasStored) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { ports, popup, stored } = setup(overrides);
    expect(await openCheckout(request, ports)).toEqual({ kind: "failed", message, stored: false });
    expect(popup.closed).toBe(true);
    expect(popup.location.href).toBe("about:blank");
    expect(stored.at(-1)).toBeNull();
    expect(stored.length).toBe(wasStored ? 2 : 1);
  });

  it("a host refusal that is only text leaves the message to the page", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { ports, stored } = setup({ isDesktop: true, openExternal: () => Promise.reject("Only Brevanto sign-in and Stripe checkout links are allowed") });
    expect(await openCheckout(request, ports)).toEqual({ kind: "failed", message: null, stored: false });
    expect(stored.at(-1)).toBeNull();
  });
});

describe("reading a checkout's state", () => {
  it.each([
    [{ paid: true, status: "complete" }, "paid"],
    [{ paid: false, status: "processing" }, "processing"],
    [{ paid: false, status: "open" }, "pending"],
    [{ paid: false, status: "" }, "pending"],
    [{ paid: false, status: "expired" }, "ended"],
    [{ paid: false, status: "failed" }, "ended"],
    [{ paid: false, status: "abandoned" }, "ended"],
  ])("%o is %s", (state, outcome) => {
    expect(checkoutOutcome(state)).toBe(outcome);
  });
});
