import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { AUTH_TOKEN_PREFIX } from "@/config/buildSettings";
import {
  AUTH_SESSION_CHANGED_EVENT,
  PRIMARY_TOKEN_KEY,
  SECONDARY_TOKEN_KEY,
  clearAuthSession,
  getAuthToken,
  restoreSecureSession,
  storeAuthToken,
} from "./tokenStore";
import { isWellFormedAuthToken } from "./tokenFormat";

const token = (fill: string) => AUTH_TOKEN_PREFIX + fill.repeat(43).slice(0, 43);
const KEYCHAIN_TOKEN = token("K");
const LEGACY_TOKEN = token("L");
const LOCKED = "Could not read your secure session. Unlock your system keychain and retry.";

let host: FakeHost | null = null;
let events = 0;
const countEvent = () => {
  events += 1;
};

beforeEach(async () => {
  await clearAuthSession(); // no host yet: resets the in-memory copy
  localStorage.clear();
  events = 0;
  window.addEventListener(AUTH_SESSION_CHANGED_EVENT, countEvent);
});

afterEach(() => {
  window.removeEventListener(AUTH_SESSION_CHANGED_EVENT, countEvent);
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
});

function local() {
  return [localStorage.getItem(PRIMARY_TOKEN_KEY), localStorage.getItem(SECONDARY_TOKEN_KEY)];
}

describe("desktop session restore", () => {
  it.each([
    {
      name: "moves a legacy token into an empty keychain",
      keychain: null,
      legacy: { [PRIMARY_TOKEN_KEY]: LEGACY_TOKEN },
      stored: [LEGACY_TOKEN],
      result: LEGACY_TOKEN,
    },
    {
      name: "moves a legacy token found only under the second key",
      keychain: null,
      legacy: { [SECONDARY_TOKEN_KEY]: LEGACY_TOKEN },
      stored: [LEGACY_TOKEN],
      result: LEGACY_TOKEN,
    },
    {
      name: "keeps the keychain token over a different legacy one",
      keychain: KEYCHAIN_TOKEN,
      legacy: { [PRIMARY_TOKEN_KEY]: LEGACY_TOKEN, [SECONDARY_TOKEN_KEY]: LEGACY_TOKEN },
      stored: [],
      result: KEYCHAIN_TOKEN,
    },
    {
      name: "deletes without moving a legacy token of the wrong length",
      keychain: null,
      legacy: { [PRIMARY_TOKEN_KEY]: LEGACY_TOKEN + "x" },
      stored: [],
      result: null,
    },
    {
      name: "deletes without moving a legacy token without the prefix",
      keychain: null,
      legacy: { [PRIMARY_TOKEN_KEY]: "zzz" + LEGACY_TOKEN.slice(3) },
      stored: [],
      result: null,
    },
  ])("$name", async ({ keychain, legacy, stored, result }) => {
    for (const [key, value] of Object.entries(legacy)) localStorage.setItem(key, value);
    host = installFakeHost({ storedToken: keychain });

    await restoreSecureSession();

    expect(host.callsOf("store_auth_token").map((call) => call.args.token)).toEqual(stored);
    expect(getAuthToken()).toBe(result);
    expect(host.storedToken).toBe(result);
    expect(local()).toEqual([null, null]);
  });

  it("leaves the page signed out and the legacy keys in place when the keychain is locked", async () => {
    localStorage.setItem(PRIMARY_TOKEN_KEY, LEGACY_TOKEN);
    host = installFakeHost({
      handlers: {
        read_auth_token: () => {
          throw LOCKED;
        },
      },
    });
    await expect(restoreSecureSession()).rejects.toBe(LOCKED);
    expect(getAuthToken()).toBeNull();
    expect(localStorage.getItem(PRIMARY_TOKEN_KEY)).toBe(LEGACY_TOKEN);
  });

  it("keeps the legacy keys for a later attempt when the move fails", async () => {
    localStorage.setItem(PRIMARY_TOKEN_KEY, LEGACY_TOKEN);
    host = installFakeHost({
      handlers: {
        store_auth_token: () => {
          throw "Could not save your secure session";
        },
      },
    });
    await expect(restoreSecureSession()).rejects.toBe("Could not save your secure session");
    expect(getAuthToken()).toBeNull();
    expect(localStorage.getItem(PRIMARY_TOKEN_KEY)).toBe(LEGACY_TOKEN);
  });

  it("does nothing in a browser", async () => {
    localStorage.setItem(PRIMARY_TOKEN_KEY, "web-token");
    await restoreSecureSession();
    expect(getAuthToken()).toBe("web-token");
    expect(localStorage.getItem(PRIMARY_TOKEN_KEY)).toBe("web-token");
  });
});

describe("desktop store and clear", () => {
  it("stores in the keychain and memory only, and announces the change", async () => {
    localStorage.setItem(PRIMARY_TOKEN_KEY, "stale");
    host = installFakeHost();
    await storeAuthToken(KEYCHAIN_TOKEN);
    expect(host.storedToken).toBe(KEYCHAIN_TOKEN);
    expect(getAuthToken()).toBe(KEYCHAIN_TOKEN);
    expect(local()).toEqual([null, null]);
    expect(events).toBe(1);
  });

  it("changes nothing when the keychain refuses the token", async () => {
    host = installFakeHost({ storedToken: KEYCHAIN_TOKEN });
    await restoreSecureSession();
    host.setHandler("store_auth_token", () => {
      throw "Could not save your secure session";
    });
    await expect(storeAuthToken(LEGACY_TOKEN)).rejects.toBe("Could not save your secure session");
    expect(getAuthToken()).toBe(KEYCHAIN_TOKEN);
    expect(events).toBe(0);
  });

  it("counts as signed out before the keychain answers, even when clearing it fails", async () => {
    host = installFakeHost({ storedToken: KEYCHAIN_TOKEN });
    await restoreSecureSession();
    let fail: (text: string) => void = () => undefined;
    host.setHandler("clear_auth_token", () => new Promise((_resolve, reject) => (fail = reject)));

    const clearing = clearAuthSession();
    expect(getAuthToken()).toBeNull();
    expect(events).toBe(1);

    fail("Could not clear your secure session");
    await expect(clearing).rejects.toBe("Could not clear your secure session");
    expect(getAuthToken()).toBeNull();
  });
});

describe("web token store", () => {
  it("writes both keys, clears both, and announces each change once", async () => {
    await storeAuthToken("web-token");
    expect(local()).toEqual(["web-token", "web-token"]);
    expect(getAuthToken()).toBe("web-token");
    expect(events).toBe(1);

    await clearAuthSession();
    expect(local()).toEqual([null, null]);
    expect(getAuthToken()).toBeNull();
    expect(events).toBe(2);
  });

  it("reads the second key when the first is empty", () => {
    localStorage.setItem(SECONDARY_TOKEN_KEY, "second");
    expect(getAuthToken()).toBe("second");
    localStorage.setItem(PRIMARY_TOKEN_KEY, "first");
    expect(getAuthToken()).toBe("first");
  });

  it("reads unreachable storage as signed out", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(getAuthToken()).toBeNull();
  });

  it("still announces the sign-out when storage refuses the removal, then reports the failure", async () => {
    vi.spyOn(Storage.prototype, "removeItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    await expect(clearAuthSession()).rejects.toThrow("denied");
    expect(events).toBe(1);
  });
});

describe("token form", () => {
  it.each([
    [token("a"), true],
    [AUTH_TOKEN_PREFIX + "A-_z09".repeat(7) + "Q", true],
    [token("a").slice(0, 45), false],
    [token("a") + "b", false],
    [AUTH_TOKEN_PREFIX + "+".repeat(43), false],
    ["xyz" + "a".repeat(43), false],
    [null, false],
  ])("%j well formed: %s", (value, expected) => {
    expect(isWellFormedAuthToken(value)).toBe(expected);
  });
});
