import { afterEach, describe, expect, it, vi } from "vitest";
import { captureReferralCode, getStoredReferralCode, REFERRAL_STORAGE_KEY } from "./referralCode";

const stored = () => window.sessionStorage.getItem(REFERRAL_STORAGE_KEY);

afterEach(() => {
  window.sessionStorage.clear();
  vi.restoreAllMocks();
});

describe("captureReferralCode", () => {
  it.each([
    ["?ref=ab_C-9", "ab_C-9"],
    ["?x=1&ref=Z", "Z"],
    [`?ref=${"a".repeat(64)}`, "a".repeat(64)],
    [`?ref=${"a".repeat(65)}`, null],
    ["?ref=ab.c", null],
    ["?ref=", null],
    ["?ref=%20abc", null],
    ["?ref=%E4%BD%A0", null],
    ["?ref=a%26b", null],
    ["", null],
  ])("%s stores %s", (search, code) => {
    captureReferralCode(search);
    expect(stored()).toBe(code);
  });

  it("keeps the first code of the session", () => {
    captureReferralCode("?ref=first");
    captureReferralCode("?ref=second");
    captureReferralCode("?ref=bad.code");
    expect(getStoredReferralCode()).toBe("first");
  });

  it("replaces a stored value that is not a code", () => {
    window.sessionStorage.setItem(REFERRAL_STORAGE_KEY, "x' OR 1=1");
    captureReferralCode("?ref=fresh");
    expect(stored()).toBe("fresh");
  });

  it("reads the page's own address by default", () => {
    window.history.replaceState(null, "", "/home?ref=from-link");
    captureReferralCode();
    window.history.replaceState(null, "", "/");
    expect(stored()).toBe("from-link");
  });

  it("lets the app start when storage is unavailable", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(() => captureReferralCode("?ref=abc")).not.toThrow();
    expect(getStoredReferralCode()).toBe("");
  });
});

describe("getStoredReferralCode", () => {
  it.each([
    ["abc-1", "abc-1"],
    [" abc", ""],
    ["a".repeat(65), ""],
    ["<script>", ""],
  ])("a stored %j is sent as %j", (value, sent) => {
    window.sessionStorage.setItem(REFERRAL_STORAGE_KEY, value);
    expect(getStoredReferralCode()).toBe(sent);
  });

  it("is empty when nothing was stored", () => {
    expect(getStoredReferralCode()).toBe("");
  });
});
