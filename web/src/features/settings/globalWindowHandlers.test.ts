import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import type { ShortcutAction } from "@/features/shortcuts";
import { GlobalWindowHandlers, OPACITY_STEP_GUARD_MS, TOGGLE_GUARD_MS } from "./globalWindowHandlers";
import type { HideTaskbarOutcome } from "./hideTaskbar";
import { hostWindow } from "./windowHost";

let host: FakeHost;
beforeEach(() => {
  vi.useFakeTimers();
  host = installFakeHost({ handlers: { is_main_window_shortcut_ready: () => true } });
});
afterEach(() => {
  host.uninstall();
  vi.useRealTimers();
  window.localStorage.clear();
  vi.restoreAllMocks();
});

function setup({ opacity = 100 } = {}) {
  const state = { opacity, clickThrough: false, skipTaskbar: false };
  const clickThroughFailed = vi.fn();
  const outcomes: HideTaskbarOutcome[] = [];
  const controls = new GlobalWindowHandlers({
    host: hostWindow,
    now: () => Date.now(),
    dockIcon: true,
    getOpacity: () => state.opacity,
    setOpacity: (percent) => (state.opacity = percent),
    getClickThrough: () => state.clickThrough,
    setClickThrough: (enabled) => (state.clickThrough = enabled),
    getSkipTaskbar: () => state.skipTaskbar,
    onClickThroughFailed: clickThroughFailed,
    onHideTaskbarOutcome: (outcome) => {
      outcomes.push(outcome);
      state.skipTaskbar = outcome.enabled;
    },
  });
  const handlers = controls.handlers();
  const press = async (action: ShortcutAction) => {
    await handlers[action]!();
  };
  return { state, press, handlers, clickThroughFailed, outcomes };
}

const argsOf = (cmd: string) => host.callsOf(cmd).map(({ args }) => args);

describe("click-through and hide-taskbar share one 300 ms guard", () => {
  it("a second click-through press within 300 ms is dropped; after it, it toggles back", async () => {
    const { state, press } = setup();
    await press("clickThrough");
    vi.advanceTimersByTime(TOGGLE_GUARD_MS - 1);
    await press("clickThrough");
    expect(argsOf("set_window_ignore_cursor_events")).toEqual([{ enabled: true }]);
    expect(state.clickThrough).toBe(true);

    vi.advanceTimersByTime(1);
    await press("clickThrough");
    expect(argsOf("set_window_ignore_cursor_events")).toEqual([{ enabled: true }, { enabled: false }]);
    expect(state.clickThrough).toBe(false);
  });

  it("hide-taskbar right after click-through is dropped", async () => {
    const { press } = setup();
    await press("clickThrough");
    vi.advanceTimersByTime(200);
    await press("hideTaskbar");
    expect(host.callsOf("set_window_skip_taskbar")).toEqual([]);

    vi.advanceTimersByTime(100);
    await press("hideTaskbar");
    expect(argsOf("set_window_skip_taskbar")).toEqual([{ enabled: true }]);
  });

  it("counts from the end of a slow toggle, and ignores presses while it waits for the host", async () => {
    let finish!: () => void;
    host.setHandler("set_window_ignore_cursor_events", () => new Promise<null>((resolve) => (finish = () => resolve(null))));
    const { state, handlers } = setup();
    const first = handlers.clickThrough!();
    vi.advanceTimersByTime(1000);
    await handlers.clickThrough!();
    await handlers.hideTaskbar!();
    finish();
    await first;
    expect(state.clickThrough).toBe(true);
    expect(host.callsOf("set_window_ignore_cursor_events")).toHaveLength(1);
    expect(host.callsOf("set_window_skip_taskbar")).toHaveLength(0);

    vi.advanceTimersByTime(TOGGLE_GUARD_MS - 1);
    await handlers.clickThrough!();
    expect(host.callsOf("set_window_ignore_cursor_events")).toHaveLength(1);
  });

  it("a refused click-through keeps the old state, warns, and still starts the guard", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    host.setHandler("set_window_ignore_cursor_events", () => {
      throw "window busy";
    });
    const { state, press, clickThroughFailed } = setup();
    await press("clickThrough");
    expect(state.clickThrough).toBe(false);
    expect(clickThroughFailed).toHaveBeenCalledTimes(1);
    await press("clickThrough");
    expect(host.callsOf("set_window_ignore_cursor_events")).toHaveLength(1);
  });

  it("hide-taskbar flips the current preference and reports the outcome", async () => {
    const { state, press, outcomes } = setup();
    await press("hideTaskbar");
    vi.advanceTimersByTime(TOGGLE_GUARD_MS);
    await press("hideTaskbar");
    expect(argsOf("set_window_skip_taskbar")).toEqual([{ enabled: true }, { enabled: false }]);
    expect(outcomes.map((o) => o.kind)).toEqual(["applied", "applied"]);
    expect(state.skipTaskbar).toBe(false);
  });
});

describe("opacity steps", () => {
  it("a held key steps at most once per 120 ms and stops at 100", async () => {
    const { state, press } = setup({ opacity: 70 });
    const seen: number[] = [];
    // Key repeats every 30 ms for a second.
    for (let t = 0; t < 1000; t += 30) {
      await press("increaseOpacity");
      seen.push(state.opacity);
      vi.advanceTimersByTime(30);
    }
    expect([...new Set(seen)]).toEqual([80, 90, 100]);
    // Steps land on presses at 0, 120 and 240 ms at the earliest.
    expect(seen.indexOf(90)).toBe(Math.ceil(OPACITY_STEP_GUARD_MS / 30));
    expect(state.opacity).toBe(100);
  });

  it("decreasing stops at 10 and snaps an odd value to a step first", async () => {
    const { state, press } = setup({ opacity: 47 });
    await press("decreaseOpacity");
    expect(state.opacity).toBe(40);
    state.opacity = 10;
    vi.advanceTimersByTime(OPACITY_STEP_GUARD_MS);
    await press("decreaseOpacity");
    expect(state.opacity).toBe(10);
  });

  it("has its own guard: a toggle does not delay a step", async () => {
    const { state, press } = setup({ opacity: 50 });
    await press("clickThrough");
    await press("increaseOpacity");
    expect(state.opacity).toBe(60);
  });
});

describe("moves and always on top", () => {
  it.each([
    ["moveUp", { dx: 0, dy: -30 }],
    ["moveDown", { dx: 0, dy: 30 }],
    ["moveLeft", { dx: -30, dy: 0 }],
    ["moveRight", { dx: 30, dy: 0 }],
  ] as const)("%s moves the window by %j, every press", async (action, args) => {
    const { press } = setup();
    await press(action);
    await press(action);
    expect(argsOf("move_window_by")).toEqual([args, args]);
  });

  it("a failed move is logged with its direction", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    host.setHandler("move_window_by", () => {
      throw "Main window not found";
    });
    const { press } = setup();
    await press("moveLeft");
    expect(logged).toHaveBeenCalledWith("Failed to move window left:", "Main window not found");
  });

  it("always on top asks the window, sets the opposite and announces it", async () => {
    let above = false;
    host.setHandler("get_window_is_always_on_top", () => above);
    host.setHandler("set_window_always_on_top", ({ enabled }) => void (above = enabled === true));
    const seen: boolean[] = [];
    const listener = (e: Event) => seen.push((e as CustomEvent<{ enabled: boolean }>).detail.enabled);
    window.addEventListener("always-on-top-changed", listener);
    const { press } = setup();
    await press("alwaysOnTop");
    await press("alwaysOnTop");
    window.removeEventListener("always-on-top-changed", listener);
    expect(seen).toEqual([true, false]);
  });

  it("the show/hide action does nothing in the page", async () => {
    const { press } = setup();
    host.reset();
    await press("toggleMainWindow");
    expect(host.calls).toEqual([]);
  });
});
