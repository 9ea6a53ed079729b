import { afterEach, describe, expect, it, vi } from "vitest";
import {
  CHECKOUT_STATUS_TIMEOUT_MS,
  CHECKOUT_UNAVAILABLE,
  CREATE_CHECKOUT_TIMEOUT_MS,
  PAYMENT_NOT_VERIFIED,
  createCheckout,
  fetchCheckoutState,
} from "./checkoutService";

const API = "http://127.0.0.1:8002";
const reply = (status: number, body: unknown) => async (_url: RequestInfo | URL, _init?: RequestInit) =>
  new Response(typeof body === "string" ? body : JSON.stringify(body), { status });

afterEach(() => vi.useRealTimers());

describe("creating a checkout", () => {
  it("posts the product with the sign-in token and reads the address and id", async () => {
    const fetchImpl = vi.fn(reply(200, { code: 0, url: `${API}/stripe/checkout/cs_1/page`, checkout_id: "cs_1" }));
    await expect(createCheckout("classic", { apiBaseUrl: API, token: "bvt_x", fetchImpl })).resolves.toEqual({
      url: `${API}/stripe/checkout/cs_1/page`,
      checkoutId: "cs_1",
    });
    const [url, init] = fetchImpl.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe(`${API}/stripe/checkout`);
    expect(init.headers).toEqual({ "Content-Type": "application/json", "Jwt-Token": "bvt_x" });
    expect(JSON.parse(String(init.body))).toEqual({ product: "classic" });
  });

  it.each([
    ["a refusal with a message", reply(400, { code: 1001, message: "Unknown product" }), "Unknown product"],
    ["a refusal without one", reply(502, "<html>bad gateway</html>"), CHECKOUT_UNAVAILABLE],
    ["a success without an address", reply(200, { code: 0, checkout_id: "cs_1" }), CHECKOUT_UNAVAILABLE],
    ["a success without an id", reply(200, { code: 0, url: "https://checkout.stripe.com/c" }), CHECKOUT_UNAVAILABLE],
  ])("fails on %s", async (_label, fetchImpl, message) => {
    await expect(createCheckout("classic", { apiBaseUrl: API, token: null, fetchImpl })).rejects.toThrow(message);
  });

  it.each([
    ["creating", CREATE_CHECKOUT_TIMEOUT_MS, (fetchImpl: typeof fetch) => createCheckout("mini", { apiBaseUrl: API, token: null, fetchImpl })],
    ["reading", CHECKOUT_STATUS_TIMEOUT_MS, (fetchImpl: typeof fetch) => fetchCheckoutState("cs_1", { apiBaseUrl: API, token: null, fetchImpl })],
  ])("gives up %s after its time limit", async (_label, limit, call) => {
    vi.useFakeTimers();
    const hanging = ((_url: string, init: RequestInit) =>
      new Promise((_resolve, reject) => init.signal!.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError"))))) as typeof fetch;
    const result = call(hanging);
    const settled = vi.fn();
    result.catch(settled);
    await vi.advanceTimersByTimeAsync(limit - 1);
    expect(settled).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toHaveBeenCalled();
  });
});

describe("reading a checkout's state", () => {
  it("asks for the encoded id and reads paid and status", async () => {
    const fetchImpl = vi.fn(reply(200, { code: 0, paid: false, status: "processing" }));
    await expect(fetchCheckoutState("cs/1", { apiBaseUrl: API, token: "t", fetchImpl })).resolves.toEqual({ paid: false, status: "processing" });
    expect(fetchImpl.mock.calls[0]![0]).toBe(`${API}/stripe/checkout/cs%2F1`);
  });

  it("treats a refusal as not verified yet", async () => {
    await expect(fetchCheckoutState("cs_1", { apiBaseUrl: API, token: "t", fetchImpl: reply(404, { code: 1003 }) })).rejects.toThrow(PAYMENT_NOT_VERIFIED);
  });
});
