import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "./fakeHost";
import { getAppVersion, openUrl } from "./app";
import { HostUnavailableError, detectPlatform, emit, invoke, isDesktopShell, listen } from "./host";
import { isMaximized, onResized, setNativeWindowTheme, startDragging } from "./window";

let host: FakeHost | null = null;

function install(...args: Parameters<typeof installFakeHost>): FakeHost {
  host = installFakeHost(...args);
  return host;
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.unstubAllGlobals();
});

describe("invoke", () => {
  it("resolves with the command's result and passes camelCase args through", async () => {
    const fake = install({ handlers: { move_window_by: () => null, list_audio_devices: () => [{ id: "mic" }] } });
    expect(isDesktopShell()).toBe(true);
    await expect(invoke("move_window_by", { dx: 0, dy: -30 })).resolves.toBeNull();
    await expect(invoke("list_audio_devices")).resolves.toEqual([{ id: "mic" }]);
    expect(fake.calls).toEqual([
      { cmd: "move_window_by", args: { dx: 0, dy: -30 } },
      { cmd: "list_audio_devices", args: {} },
    ]);
  });

  it.each([
    ["an unknown command", "foo", undefined, "Command foo not allowed by ACL"],
    ["a command in the wrong letter case", "Read_Auth_Token", undefined, "Command Read_Auth_Token not allowed by ACL"],
    ["a granted command this host does not answer", "plugin:menu|new", undefined, "Command plugin:menu|new not found"],
    ["a missing key", "plugin:event|listen", {}, "invalid args `event` for command `listen`: command listen missing required key event"],
  ])("rejects %s with the host's text unchanged", async (_case, cmd, args, text) => {
    install();
    await expect(invoke(cmd, args)).rejects.toBe(text);
  });

  it("passes a handler's error text on as the rejection value", async () => {
    install({
      handlers: {
        read_auth_token: () => {
          throw "Could not read your secure session. Unlock your system keychain and retry.";
        },
      },
    });
    await expect(invoke("read_auth_token")).rejects.toBe(
      "Could not read your secure session. Unlock your system keychain and retry.",
    );
  });
});

describe("listen", () => {
  it("asks the host once per event name and tells it once when the last listener leaves", async () => {
    const fake = install();
    const first = vi.fn();
    const second = vi.fn();
    const [stopFirst, stopSecond] = await Promise.all([
      listen("native-audio-data", first),
      listen("native-audio-data", second),
    ]);
    expect(fake.callsOf("plugin:event|listen")).toEqual([
      { cmd: "plugin:event|listen", args: { event: "native-audio-data" } },
    ]);

    fake.deliver("native-audio-data", { source: "microphone" });
    expect(first).toHaveBeenCalledWith({ source: "microphone" });
    expect(second).toHaveBeenCalledWith({ source: "microphone" });

    stopFirst();
    stopFirst();
    await flush();
    expect(fake.callsOf("plugin:event|unlisten")).toHaveLength(0);
    fake.deliver("native-audio-data", 2);
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenLastCalledWith(2);

    stopSecond();
    await flush();
    expect(fake.callsOf("plugin:event|unlisten")).toEqual([
      { cmd: "plugin:event|unlisten", args: { event: "native-audio-data" } },
    ]);
    expect(fake.deliver("native-audio-data", 3)).toBe(false);

    // A new subscriber after the last one left subscribes afresh.
    const third = vi.fn();
    await listen("native-audio-data", third);
    expect(fake.callsOf("plugin:event|listen")).toHaveLength(2);
    fake.deliver("native-audio-data", 4);
    expect(third).toHaveBeenCalledWith(4);
  });

  it("routes each event only to the handlers of its own name", async () => {
    const fake = install();
    const audio = vi.fn();
    const screenshot = vi.fn();
    await listen("native-audio-error", audio);
    await listen("screenshot-captured", screenshot);
    fake.deliver("screenshot-captured", { image: "x" });
    expect(screenshot).toHaveBeenCalledOnce();
    expect(audio).not.toHaveBeenCalled();
  });

  it("keeps delivering to the others when one handler throws", async () => {
    const fake = install();
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const after = vi.fn();
    await listen("global-shortcut", () => {
      throw new Error("boom");
    });
    await listen("global-shortcut", after);
    fake.deliver("global-shortcut", { shortcut: "Alt+K", state: "Pressed" });
    expect(after).toHaveBeenCalledWith({ shortcut: "Alt+K", state: "Pressed" });
    expect(error).toHaveBeenCalled();
    error.mockRestore();
  });

  it("rejects every waiting subscriber when the host refuses, and tries again next time", async () => {
    const fake = install();
    let refuse = true;
    fake.setHandler("plugin:event|listen", () => {
      if (refuse) throw "Command plugin:event|listen not allowed by ACL";
      return null;
    });
    const results = await Promise.allSettled([listen("a", vi.fn()), listen("a", vi.fn())]);
    expect(results.map((r) => r.status)).toEqual(["rejected", "rejected"]);
    expect((results[0] as PromiseRejectedResult).reason).toBe("Command plugin:event|listen not allowed by ACL");
    expect(fake.callsOf("plugin:event|listen")).toHaveLength(1);

    refuse = false;
    const handler = vi.fn();
    await listen("a", handler);
    expect(fake.callsOf("plugin:event|listen")).toHaveLength(2);
  });
});

describe("emit", () => {
  it("reaches every listener of the page through the host", async () => {
    const fake = install();
    const one = vi.fn();
    const two = vi.fn();
    await listen("always-on-top-changed", one);
    await listen("always-on-top-changed", two);
    await emit("always-on-top-changed", { enabled: true });
    await flush();
    expect(fake.callsOf("plugin:event|emit")).toEqual([
      { cmd: "plugin:event|emit", args: { event: "always-on-top-changed", payload: { enabled: true } } },
    ]);
    expect(one).toHaveBeenCalledWith({ enabled: true });
    expect(two).toHaveBeenCalledWith({ enabled: true });
  });
});

describe("window and application calls inside the host", () => {
  it("sends the host commands the page uses", async () => {
    const fake = install({ handlers: { "plugin:window|is_maximized": () => true } });
    await startDragging();
    await setNativeWindowTheme("dark");
    await setNativeWindowTheme(null);
    await openUrl("https://example.com/");
    expect(await isMaximized()).toBe(true);
    expect(await getAppVersion()).toBe("1.2.9");
    expect(fake.calls.map(({ cmd, args }) => [cmd, args])).toEqual([
      ["plugin:window|start_dragging", {}],
      ["plugin:window|set_theme", { theme: "dark" }],
      ["plugin:window|set_theme", { theme: null }],
      ["plugin:opener|open_url", { url: "https://example.com/" }],
      ["plugin:window|is_maximized", {}],
      ["plugin:app|version", {}],
    ]);
  });

  it("subscribes to resize events like any other event", async () => {
    const fake = install();
    const handler = vi.fn();
    const stop = await onResized(handler);
    expect(fake.isListening("window-resized")).toBe(true);
    fake.deliver("window-resized", { width: 1280, height: 900 });
    expect(handler).toHaveBeenCalledWith({ width: 1280, height: 900 });
    stop();
    await flush();
    expect(fake.isListening("window-resized")).toBe(false);
  });
});

describe("outside the host", () => {
  it("has no host and rejects host-only calls with a clear error", async () => {
    expect(isDesktopShell()).toBe(false);
    await expect(invoke("read_auth_token")).rejects.toBeInstanceOf(HostUnavailableError);
    await expect(listen("native-audio-data", vi.fn())).rejects.toThrow(/not available/);
    await expect(emit("x", 1)).rejects.toBeInstanceOf(HostUnavailableError);
    await expect(getAppVersion()).rejects.toBeInstanceOf(HostUnavailableError);
    await expect(openUrl("https://example.com/")).rejects.toBeInstanceOf(HostUnavailableError);
  });

  it("treats window chrome calls as no-ops", async () => {
    await expect(startDragging()).resolves.toBeUndefined();
    await expect(setNativeWindowTheme("dark")).resolves.toBeUndefined();
    await expect(isMaximized()).resolves.toBe(false);
    const stop = await onResized(vi.fn());
    expect(() => stop()).not.toThrow();
  });

  it("drops the old host's subscriptions when a new host object appears", async () => {
    const first = install();
    await listen("e", vi.fn());
    first.uninstall();
    const second = install();
    const handler = vi.fn();
    await listen("e", handler);
    expect(second.callsOf("plugin:event|listen")).toHaveLength(1);
    second.deliver("e", 1);
    expect(handler).toHaveBeenCalledOnce();
  });
});

describe("the host global", () => {
  it("cannot be replaced by page code", () => {
    const fake = install();
    expect(() => {
      (window as unknown as Record<string, unknown>).__BREVANTO__ = {};
    }).toThrow();
    expect(window.__BREVANTO__).toBe(fake.bridge);
    expect(Object.isFrozen(fake.bridge)).toBe(true);
  });
});

describe("detectPlatform", () => {
  it.each([
    ["MacIntel", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", "macos"],
    ["", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)", "macos"],
    ["Win32", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "windows"],
    ["", "Mozilla/5.0 (Windows NT 10.0)", "windows"],
    ["Linux x86_64", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", "linux"],
    ["", "Mozilla/5.0 (X11; Linux x86_64)", "unknown"],
    ["FreeBSD amd64", "Mozilla/5.0 (X11; FreeBSD amd64)", "unknown"],
  ])("platform %j with agent %j is %s", (platform, userAgent, expected) => {
    vi.stubGlobal("navigator", { platform, userAgent });
    expect(detectPlatform()).toBe(expected);
  });

  it("is unknown without a navigator", () => {
    vi.stubGlobal("navigator", undefined);
    expect(detectPlatform()).toBe("unknown");
  });
});
