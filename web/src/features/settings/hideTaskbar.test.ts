import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { readSkipTaskbarPreference } from "@/features/window";
import { applyHideTaskbar } from "./hideTaskbar";
import { hostWindow } from "./windowHost";

let host: FakeHost | null = null;
let listeners = new AbortController();
afterEach(() => {
  listeners.abort();
  listeners = new AbortController();
  host?.uninstall();
  host = null;
  window.localStorage.clear();
  vi.restoreAllMocks();
});

const WINDOW_CALLS = ["is_main_window_shortcut_ready", "set_window_skip_taskbar", "set_tray_visible", "set_dock_icon_visible"];

function fakeWindow({ ready = true, fail = {} as Record<string, string | ((args: Record<string, unknown>) => boolean)> } = {}) {
  host = installFakeHost({
    handlers: {
      is_main_window_shortcut_ready: () => {
        if (fail.is_main_window_shortcut_ready) throw fail.is_main_window_shortcut_ready;
        return ready;
      },
      ...Object.fromEntries(
        ["set_window_skip_taskbar", "set_tray_visible", "set_dock_icon_visible"].map((cmd) => [
          cmd,
          (args: Record<string, unknown>) => {
            const rule = fail[cmd];
            if (typeof rule === "string") throw rule;
            if (typeof rule === "function" && rule(args)) throw `${cmd} refused`;
            return null;
          },
        ]),
      ),
    },
  });
  return host;
}

/** The window calls in order, as "command(value)". */
function windowCalls(fake: FakeHost): string[] {
  return fake.calls
    .filter(({ cmd }) => WINDOW_CALLS.includes(cmd))
    .map(({ cmd, args }) => `${cmd}(${Object.values(args).join(",")})`);
}

function listenSkipTaskbar() {
  const seen: boolean[] = [];
  window.addEventListener(
    "skip-taskbar-changed",
    (e) => seen.push((e as CustomEvent<{ enabled: boolean }>).detail.enabled),
    { signal: listeners.signal },
  );
  return seen;
}

describe("hiding the taskbar icon", () => {
  it("hides the taskbar entry, the status icon and the Dock icon, then stores and announces it", async () => {
    const fake = fakeWindow();
    const seen = listenSkipTaskbar();
    await expect(applyHideTaskbar(hostWindow, true, { dockIcon: true, current: false })).resolves.toEqual({
      kind: "applied",
      enabled: true,
    });
    expect(windowCalls(fake)).toEqual([
      "is_main_window_shortcut_ready()",
      "set_window_skip_taskbar(true)",
      "set_tray_visible(false)",
      "set_dock_icon_visible(false)",
    ]);
    expect(window.localStorage.getItem("skipTaskbarEnabled")).toBe("true");
    expect(seen).toEqual([true]);
  });

  it("showing it again needs no working shortcut", async () => {
    const fake = fakeWindow({ ready: false });
    await applyHideTaskbar(hostWindow, false, { dockIcon: false, current: true });
    expect(windowCalls(fake)).toEqual(["set_window_skip_taskbar(false)", "set_tray_visible(true)"]);
    expect(readSkipTaskbarPreference()).toBe(false);
  });

  it.each([
    ["answers false", { ready: false }],
    ["cannot be asked", { fail: { is_main_window_shortcut_ready: "bridge gone" } }],
  ])("is refused while the show/hide shortcut %s, touching nothing", async (_, setup) => {
    const fake = fakeWindow(setup);
    await expect(applyHideTaskbar(hostWindow, true, { dockIcon: true, current: false })).resolves.toEqual({
      kind: "recoveryShortcutUnavailable",
      enabled: false,
    });
    expect(windowCalls(fake)).toEqual(["is_main_window_shortcut_ready()"]);
    expect(readSkipTaskbarPreference()).toBe(false);
  });

  it("puts the taskbar entry back when the status icon cannot be hidden", async () => {
    const fake = fakeWindow({ fail: { set_tray_visible: "no status area" } });
    const seen = listenSkipTaskbar();
    await expect(applyHideTaskbar(hostWindow, true, { dockIcon: true, current: false })).resolves.toEqual({
      kind: "failed",
      enabled: false,
      message: "no status area",
    });
    expect(windowCalls(fake)).toEqual([
      "is_main_window_shortcut_ready()",
      "set_window_skip_taskbar(true)",
      "set_tray_visible(false)",
      "set_window_skip_taskbar(false)",
    ]);
    // Off, like the window, so the shortcut editor does not think the icon is hidden.
    expect(window.localStorage.getItem("skipTaskbarEnabled")).toBe("false");
    expect(seen).toEqual([false]);
  });

  it("records the hidden entry when putting it back fails too", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const fake = fakeWindow({
      fail: { set_tray_visible: "no status area", set_window_skip_taskbar: (args) => args.enabled === false },
    });
    const outcome = await applyHideTaskbar(hostWindow, true, { dockIcon: true, current: false });
    expect(outcome).toEqual({ kind: "failed", enabled: true, message: "no status area" });
    expect(windowCalls(fake).at(-1)).toBe("set_window_skip_taskbar(false)");
    // The entry is gone, so the recovery rule must keep guarding the shortcut.
    expect(readSkipTaskbarPreference()).toBe(true);
  });

  it("a refused taskbar change leaves everything as it was", async () => {
    window.localStorage.setItem("skipTaskbarEnabled", "true");
    const fake = fakeWindow({ fail: { set_window_skip_taskbar: "no window" } });
    await expect(applyHideTaskbar(hostWindow, false, { dockIcon: true, current: true })).resolves.toEqual({
      kind: "failed",
      enabled: true,
      message: "no window",
    });
    expect(windowCalls(fake)).toEqual(["set_window_skip_taskbar(false)"]);
    expect(readSkipTaskbarPreference()).toBe(true);
  });

  it("a failing Dock icon call alone is only logged", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    fakeWindow({ fail: { set_dock_icon_visible: "no dock" } });
    await expect(applyHideTaskbar(hostWindow, true, { dockIcon: true, current: false })).resolves.toEqual({
      kind: "applied",
      enabled: true,
    });
    expect(logged).toHaveBeenCalledWith("Failed to set dock icon visibility:", "no dock");
    expect(readSkipTaskbarPreference()).toBe(true);
  });
});
