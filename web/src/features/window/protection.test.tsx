import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import {
  FALLBACK_PROTECTION_STATUS,
  acceptProtectionStatus,
  isWindowContentProtectionStatus,
  readScreenShareHiddenPreference,
  useWindowContentProtection,
  writeScreenShareHiddenPreference,
  type WindowContentProtectionStatus,
} from "./protection";

const KEY = "screenShareHiddenEnabled";
const EVENT = "window-content-protection-status-changed";
const SET = "set_window_content_protected";
const applied = (on: boolean): WindowContentProtectionStatus => ({ desired: on, effective: on, supported: true, reason: null });
// What an X11 window honestly answers to "on".
const refused: WindowContentProtectionStatus = { desired: true, effective: false, supported: false, reason: "apply_failed" };

let host: FakeHost | null = null;
afterEach(() => {
  host?.uninstall();
  host = null;
  window.localStorage.clear();
  vi.restoreAllMocks();
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("preference and validation", () => {
  it.each([
    [null, true],
    ["false", false],
    ["true", true],
    ["garbage", true],
    ['"false"', true],
    ["0", true],
  ])("stored %j reads as %s", (stored, expected) => {
    if (stored !== null) window.localStorage.setItem(KEY, stored);
    expect(readScreenShareHiddenPreference()).toBe(expected);
  });

  it("survives storage failures", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(readScreenShareHiddenPreference()).toBe(true);
    expect(() => writeScreenShareHiddenPreference(false)).not.toThrow();
  });

  it.each([
    [applied(true), true],
    [refused, true],
    [{ desired: true, effective: true, supported: true }, false],
    [{ desired: "true", effective: true, supported: true, reason: null }, false],
    [{ desired: true, effective: true, supported: true, reason: 3 }, false],
    [null, false],
    ["status", false],
  ])("%j is a status: %s", (value, expected) => expect(isWindowContentProtectionStatus(value)).toBe(expected));

  it("accepting an answer stores its desired value; a bad answer throws and stores nothing", () => {
    expect(acceptProtectionStatus({ ...applied(false), extra: 1 })).toEqual(applied(false));
    expect(window.localStorage.getItem(KEY)).toBe("false");
    expect(() => acceptProtectionStatus({ desired: true })).toThrow(
      new Error("Invalid window content protection status response"),
    );
    expect(window.localStorage.getItem(KEY)).toBe("false");
  });
});

describe("useWindowContentProtection", () => {
  it("outside the host keeps no status and asks nothing, even if a host global is present", async () => {
    host = installFakeHost();
    const { result } = renderHook(() => useWindowContentProtection(false));
    let answer: WindowContentProtectionStatus | undefined;
    await act(async () => {
      answer = await result.current.setEnabled(true);
    });
    expect(answer).toBe(FALLBACK_PROTECTION_STATUS);
    expect(result.current).toMatchObject({ status: null, isPending: false, error: null });
    expect(host.calls).toEqual([]);
  });

  it.each([
    [null, true],
    ["false", false],
    ["garbage", true],
  ])("with %j stored, the first mount asks for enabled=%s", async (stored, enabled) => {
    if (stored !== null) window.localStorage.setItem(KEY, stored);
    host = installFakeHost({ handlers: { [SET]: (args) => applied(args.enabled as boolean) } });
    const { result } = renderHook(() => useWindowContentProtection(true));
    await waitFor(() => expect(result.current.status).toEqual(applied(enabled)));
    expect(host.callsOf(SET).map((call) => call.args)).toEqual([{ enabled }]);
    expect(host.isListening(EVENT)).toBe(true);
    expect(window.localStorage.getItem(KEY)).toBe(String(enabled));
  });

  it("shows the host's refusal as the status, not as an error", async () => {
    host = installFakeHost({ handlers: { [SET]: () => refused } });
    const { result } = renderHook(() => useWindowContentProtection(true));
    await waitFor(() => expect(result.current.status).toEqual(refused));
    expect(result.current.error).toBeNull();
    expect(window.localStorage.getItem(KEY)).toBe("true");
  });

  it("follows valid status events and ignores invalid ones", async () => {
    host = installFakeHost({ handlers: { [SET]: () => applied(true) } });
    const { result, unmount } = renderHook(() => useWindowContentProtection(true));
    await waitFor(() => expect(result.current.status).toEqual(applied(true)));

    act(() => void host!.deliver(EVENT, applied(false)));
    expect(result.current.status).toEqual(applied(false));
    expect(window.localStorage.getItem(KEY)).toBe("false");

    act(() => void host!.deliver(EVENT, { desired: true }));
    expect(result.current.status).toEqual(applied(false));
    expect(window.localStorage.getItem(KEY)).toBe("false");

    unmount();
    await waitFor(() => expect(host!.isListening(EVENT)).toBe(false));
  });

  it("lets the last of two quick calls win, even when the first answers later", async () => {
    const answers = [deferred<unknown>(), deferred<unknown>()];
    let call = 0;
    // The mount's own call answers at once; the two under test wait for their answers.
    host = installFakeHost({
      handlers: {
        [SET]: () => {
          call += 1;
          return call === 1 ? applied(true) : answers[call - 2]!.promise;
        },
      },
    });
    const { result } = renderHook(() => useWindowContentProtection(true));
    await waitFor(() => expect(result.current.status).toEqual(applied(true)));

    let first!: Promise<WindowContentProtectionStatus>;
    let second!: Promise<WindowContentProtectionStatus>;
    act(() => {
      first = result.current.setEnabled(true);
      second = result.current.setEnabled(false);
    });
    expect(result.current.isPending).toBe(true);

    await act(async () => {
      answers[1]!.resolve(applied(false));
      await second;
    });
    expect(result.current).toMatchObject({ status: applied(false), isPending: false });

    await act(async () => {
      answers[0]!.resolve(refused);
      await expect(first).resolves.toEqual(refused);
    });
    expect(result.current).toMatchObject({ status: applied(false), isPending: false, error: null });
    // The superseded answer does not overwrite the newer wish.
    expect(window.localStorage.getItem(KEY)).toBe("false");
  });

  it.each([
    ["an answer of the wrong shape", () => ({ desired: true }), "Invalid window content protection status response"],
    ["a refused command", () => {
      throw "Command set_window_content_protected not allowed by ACL";
    }, "Command set_window_content_protected not allowed by ACL"],
  ])("falls back on %s and shows the exact error", async (_name, answer, message) => {
    window.localStorage.setItem(KEY, "false");
    host = installFakeHost({ handlers: { [SET]: answer } });
    const { result } = renderHook(() => useWindowContentProtection(true));
    await waitFor(() => expect(result.current.error).toBe(message));
    expect(result.current.status).toEqual(FALLBACK_PROTECTION_STATUS);
    expect(result.current.isPending).toBe(false);
    expect(window.localStorage.getItem(KEY)).toBe("false");

    let returned: WindowContentProtectionStatus | undefined;
    await act(async () => {
      returned = await result.current.setEnabled(true);
    });
    expect(returned).toEqual(FALLBACK_PROTECTION_STATUS);
  });

  it("reports a failed subscription and does not apply the preference", async () => {
    host = installFakeHost({ deny: ["plugin:event|listen"] });
    const { result } = renderHook(() => useWindowContentProtection(true));
    await waitFor(() => expect(result.current.error).toBe("Command plugin:event|listen not allowed by ACL"));
    expect(result.current.status).toEqual(FALLBACK_PROTECTION_STATUS);
    expect(host.callsOf(SET)).toEqual([]);
  });

  it("releases a subscription that completes after unmount, without applying anything", async () => {
    const listening = deferred<unknown>();
    host = installFakeHost({ handlers: { "plugin:event|listen": () => listening.promise } });
    const { unmount } = renderHook(() => useWindowContentProtection(true));
    unmount();
    await act(async () => {
      listening.resolve(null);
    });
    await waitFor(() => expect(host!.callsOf("plugin:event|unlisten")).toHaveLength(1));
    expect(host.callsOf(SET)).toEqual([]);
  });

  it("clears its state when the host flag turns off", async () => {
    host = installFakeHost({ handlers: { [SET]: () => applied(true) } });
    const { result, rerender } = renderHook(({ desktop }) => useWindowContentProtection(desktop), {
      initialProps: { desktop: true },
    });
    await waitFor(() => expect(result.current.status).toEqual(applied(true)));
    rerender({ desktop: false });
    expect(result.current).toMatchObject({ status: null, isPending: false, error: null });
  });
});
