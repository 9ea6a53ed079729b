import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AUTH_TOKEN_PREFIX } from "@/config/buildSettings";
import { clearAuthSession, getAuthToken } from "@/auth/tokenStore";
import {
  GOOGLE_CANCELLED,
  GOOGLE_FAILED,
  GOOGLE_WEB_SIGN_IN_KEY,
  SIGN_IN_EXPIRED,
  SIGN_IN_UNAVAILABLE,
  completeGoogleWebSignIn,
  saveGoogleWebSignIn,
} from "./googleWeb";
import { SIGN_IN_FAILED } from "./postAuth";

const API = "http://127.0.0.1:8002";
const TX = "T".repeat(43);
const VERIFIER = "V".repeat(43);
const TOKEN = AUTH_TOKEN_PREFIX + "k".repeat(43);

function visit(search: string) {
  window.history.replaceState(null, "", `/home${search}#part`);
}

function serviceAnswers(status: number, body: unknown) {
  const fetchMock = vi.fn(async () => new Response(status === 202 ? null : JSON.stringify(body), { status }));
  vi.stubGlobal("fetch", fetchMock);
  return fetchMock;
}

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  sessionStorage.clear();
  await clearAuthSession();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("completeGoogleWebSignIn", () => {
  it("does nothing without a return or a pending entry", async () => {
    const fetchMock = serviceAnswers(200, {});
    visit("?tab=1");
    expect(await completeGoogleWebSignIn(API)).toBeNull();
    expect(window.location.search).toBe("?tab=1");
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    { name: "cancelled at Google", search: `?google_transaction=${TX}&google_error=cancelled`, result: GOOGLE_CANCELLED },
    { name: "another failure at Google", search: `?google_transaction=${TX}&google_error=denied`, result: GOOGLE_FAILED },
    { name: "a pending entry but no transaction", search: "", result: GOOGLE_CANCELLED },
    { name: "a transaction that is not ours", search: `?google_transaction=${"X".repeat(43)}`, result: SIGN_IN_EXPIRED },
    { name: "a malformed transaction", search: "?google_transaction=short", result: SIGN_IN_EXPIRED },
  ])("reports $name without calling the service, and cleans the address", async ({ search, result }) => {
    const fetchMock = serviceAnswers(200, { token: TOKEN });
    saveGoogleWebSignIn(TX, VERIFIER);
    visit(`${search}${search ? "&" : "?"}tab=1`);
    expect(await completeGoogleWebSignIn(API)).toBe(result);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(window.location.pathname + window.location.search + window.location.hash).toBe("/home?tab=1#part");
    expect(sessionStorage.getItem(GOOGLE_WEB_SIGN_IN_KEY)).toBeNull();
    expect(getAuthToken()).toBeNull();
  });

  it("treats an entry older than five minutes as expired", async () => {
    const fetchMock = serviceAnswers(200, { token: TOKEN });
    saveGoogleWebSignIn(TX, VERIFIER);
    vi.advanceTimersByTime(5 * 60_000);
    visit(`?google_transaction=${TX}`);
    expect(await completeGoogleWebSignIn(API)).toBe(SIGN_IN_EXPIRED);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it("reports a return without any pending entry as expired", async () => {
    serviceAnswers(200, { token: TOKEN });
    visit(`?google_transaction=${TX}`);
    expect(await completeGoogleWebSignIn(API)).toBe(SIGN_IN_EXPIRED);
  });

  it.each([
    { name: "no token", status: 200, body: {}, result: SIGN_IN_FAILED },
    { name: "a token of another form", status: 200, body: { token: "abc" }, result: SIGN_IN_FAILED },
    { name: "a refusal", status: 410, body: { message: "gone" }, result: SIGN_IN_UNAVAILABLE },
    { name: "a reply that is still pending", status: 202, body: null, result: SIGN_IN_UNAVAILABLE },
  ])("stores nothing when the exchange gives $name", async ({ status, body, result }) => {
    serviceAnswers(status, body);
    saveGoogleWebSignIn(TX, VERIFIER);
    visit(`?google_transaction=${TX}`);
    expect(await completeGoogleWebSignIn(API)).toBe(result);
    expect(getAuthToken()).toBeNull();
  });

  it("exchanges the transaction with its verifier and stores the token", async () => {
    const fetchMock = serviceAnswers(200, { token: TOKEN });
    saveGoogleWebSignIn(TX, VERIFIER);
    visit(`?google_transaction=${TX}&tab=1`);
    expect(await completeGoogleWebSignIn(API)).toBeNull();
    expect(getAuthToken()).toBe(TOKEN);
    expect(window.location.search).toBe("?tab=1");
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe(`${API}/auth/google/exchange`);
    expect(JSON.parse(String(init.body))).toEqual({ transaction: TX, verifier: VERIFIER });
  });

  it("passes on the text of an unexpected failure", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("Failed to fetch"))));
    saveGoogleWebSignIn(TX, VERIFIER);
    visit(`?google_transaction=${TX}`);
    expect(await completeGoogleWebSignIn(API)).toBe("Failed to fetch");
  });
});

it("refuses to save a pending sign-in of the wrong form", () => {
  expect(() => saveGoogleWebSignIn("short", VERIFIER)).toThrow("Invalid sign-in request.");
  expect(sessionStorage.getItem(GOOGLE_WEB_SIGN_IN_KEY)).toBeNull();
});
