import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import type { ShortcutAction, ShortcutConfig } from "./shortcutDefinitions";
import type {
  ShortcutHandlers,
  ShortcutState,
  ShortcutStatusChangedDetail,
  ShortcutStatuses,
} from "./shortcutRegistration";

type Registration = typeof import("./shortcutRegistration");

const GLOBAL_ACTIONS: ShortcutAction[] = [
  "alwaysOnTop", "clickThrough", "moveUp", "moveDown", "moveLeft", "moveRight",
  "increaseOpacity", "decreaseOpacity", "toggleMainWindow", "hideTaskbar",
];
const INTERVIEW_ACTIONS: ShortcutAction[] = [
  "screenshot", "autoScreenshot", "multiImage", "pauseResume", "deepThinkToggle", "ttsToggle", "scrollUp", "scrollDown",
];
const REGISTER = "plugin:global-shortcut|register";
const UNREGISTER = "plugin:global-shortcut|unregister";
const CONFIGURE = "configure_main_window_shortcut";

let registration: Registration;
let host: FakeHost;
let events: ShortcutStatusChangedDetail[];
const onStatus = (event: Event) => events.push((event as CustomEvent<ShortcutStatusChangedDetail>).detail);

beforeEach(async () => {
  // The module keeps its registrations for the page's life; each case starts a fresh page.
  vi.resetModules();
  registration = await import("./shortcutRegistration");
  host = installFakeHost({ platform: "linux" });
  events = [];
  window.addEventListener("shortcut-status-changed", onStatus);
});

afterEach(() => {
  window.removeEventListener("shortcut-status-changed", onStatus);
  host.uninstall();
  vi.restoreAllMocks();
});

function handlersFor(actions: ShortcutAction[]) {
  return Object.fromEntries(actions.map((action) => [action, vi.fn()])) as Record<ShortcutAction, ReturnType<typeof vi.fn>>;
}

function register(
  scope: "global" | "interview",
  config: Partial<ShortcutConfig> = {},
  handlers: ShortcutHandlers = handlersFor(scope === "global" ? GLOBAL_ACTIONS : INTERVIEW_ACTIONS),
  extra: { active?: boolean; isDesktop?: boolean; platform?: "linux" | "macos" | "windows" | "unknown" } = {},
) {
  return registration.registerShortcutScope({ scope, config, handlers, isDesktop: true, platform: "linux", ...extra });
}

const states = (statuses: ShortcutStatuses) =>
  Object.fromEntries(Object.entries(statuses).map(([action, status]) => [action, status!.state]));
const registered = (cmd: string) => host.callsOf(cmd).flatMap((call) => call.args.shortcuts as string[]);
const configured = () => host.callsOf(CONFIGURE).map((call) => call.args.shortcut);
const press = (shortcut: string, state?: string) =>
  host.deliver("global-shortcut", state === undefined ? { shortcut } : { shortcut, state });

describe("registering the global scope", () => {
  it("registers in definition order, the show/hide action through the host's own command", async () => {
    const statuses = await register("global");
    expect(Object.keys(statuses)).toEqual(GLOBAL_ACTIONS);
    expect(new Set(Object.values(states(statuses)))).toEqual(new Set(["registered"]));
    expect(registered(REGISTER)).toEqual([
      "Control+Alt+1", "Control+Alt+2", "Control+3", "Control+4", "Control+5", "Control+6",
      "Control+7", "Control+8", "Control+Alt+H",
    ]);
    expect(configured()).toEqual(["Control+Alt+W"]);
    expect(events).toEqual([{ scope: "global", statuses }]);
    expect(statuses.toggleMainWindow).toEqual({
      action: "toggleMainWindow", shortcut: "Control+Alt+W", scope: "global", state: "registered", error: "",
    });
  });

  it("runs the current handler on presses only, and keeps an unchanged registration", async () => {
    const first = handlersFor(GLOBAL_ACTIONS);
    await register("global", {}, first);
    press("Control+3", "Pressed");
    press("Control+3", "Released");
    press("Control+3");
    await Promise.resolve();
    expect(first.moveUp).toHaveBeenCalledTimes(2);
    expect(first.moveDown).not.toHaveBeenCalled();

    host.reset();
    const second = handlersFor(GLOBAL_ACTIONS);
    const statuses = await register("global", {}, second);
    expect(statuses.moveUp!.state).toBe("registered");
    expect(host.callsOf(REGISTER)).toHaveLength(0);
    expect(host.callsOf(CONFIGURE)).toHaveLength(0);
    press("Control+3", "Pressed");
    await Promise.resolve();
    expect(second.moveUp).toHaveBeenCalledTimes(1);
    expect(first.moveUp).toHaveBeenCalledTimes(2);
  });

  it("keeps a failing handler from breaking later presses", async () => {
    const handlers = handlersFor(GLOBAL_ACTIONS);
    handlers.moveUp.mockRejectedValueOnce(new Error("boom"));
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    await register("global", {}, handlers);
    press("Control+3", "Pressed");
    press("Control+3", "Pressed");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(handlers.moveUp).toHaveBeenCalledTimes(2);
    expect(logged).toHaveBeenCalledTimes(1);
  });
});

describe("statuses that register nothing", () => {
  const withoutClickThrough = () => {
    const handlers: ShortcutHandlers = handlersFor(GLOBAL_ACTIONS);
    delete handlers.clickThrough;
    return handlers;
  };
  it.each<[string, Partial<ShortcutConfig>, () => ShortcutHandlers, object, Partial<Record<ShortcutAction, ShortcutState>>]>([
    ["outside the host", {}, () => handlersFor(GLOBAL_ACTIONS), { isDesktop: false }, Object.fromEntries(GLOBAL_ACTIONS.map((a) => [a, "unsupported"]))],
    ["an unknown platform", {}, () => handlersFor(GLOBAL_ACTIONS), { platform: "unknown" }, { alwaysOnTop: "unsupported", toggleMainWindow: "unsupported" }],
    ["an inactive scope", {}, () => handlersFor(GLOBAL_ACTIONS), { active: false }, Object.fromEntries(GLOBAL_ACTIONS.map((a) => [a, "inactive"]))],
    ["a missing handler", {}, withoutClickThrough, {}, { clickThrough: "inactive", alwaysOnTop: "registered" }],
    ["an invalid accelerator", { clickThrough: "A" }, () => handlersFor(GLOBAL_ACTIONS), {}, { clickThrough: "invalid", alwaysOnTop: "registered" }],
    ["two actions on one accelerator", { moveUp: "Control+9", moveDown: "ctrl+9" }, () => handlersFor(GLOBAL_ACTIONS), {}, { moveUp: "duplicate", moveDown: "duplicate", moveLeft: "registered" }],
    ["an unhandled collision does not count", { moveUp: "Control+9", moveDown: "Control+9" }, () => { const h: ShortcutHandlers = handlersFor(GLOBAL_ACTIONS); delete h.moveDown; return h; }, {}, { moveUp: "registered", moveDown: "inactive" }],
    ["the recovery shortcut used by a session action", { screenshot: "Control+Alt+W" }, () => handlersFor(GLOBAL_ACTIONS), {}, { toggleMainWindow: "duplicate", hideTaskbar: "registered" }],
  ])("%s", async (_name, config, handlers, extra, expected) => {
    const statuses = await register("global", config, handlers(), extra);
    expect(states(statuses)).toMatchObject(expected);
    // Nothing refused reached the host, unless a registered action shares the accelerator.
    const held = Object.values(statuses).filter((s) => s!.state === "registered").map((s) => s!.shortcut);
    const refused = Object.values(statuses).filter((s) => s!.state !== "registered" && !held.includes(s!.shortcut));
    const asked = [...registered(REGISTER), ...configured()];
    expect(refused.filter((s) => asked.includes(s!.shortcut))).toEqual([]);
  });
});

it("asks the host nothing outside it", async () => {
  await register("global", {}, handlersFor(GLOBAL_ACTIONS), { isDesktop: false });
  await register("interview", {}, handlersFor(INTERVIEW_ACTIONS), { isDesktop: false, active: false });
  expect(host.calls).toEqual([]);
});

describe("registration failures", () => {
  it("reports the host's refusal as occupied and tries again next time", async () => {
    let refuse = true;
    host.setHandler(REGISTER, (args) => {
      if (refuse && (args.shortcuts as string[]).includes("Control+Alt+1")) throw "HotKey already registered: Control+Alt+1";
      return null;
    });
    host.setHandler(CONFIGURE, () => {
      if (refuse) throw "Shortcut is already registered";
      return null;
    });
    const first = await register("global");
    expect(first.alwaysOnTop).toMatchObject({ state: "occupied", error: "HotKey already registered: Control+Alt+1" });
    expect(first.toggleMainWindow).toMatchObject({ state: "occupied", error: "Shortcut is already registered" });
    expect(first.clickThrough!.state).toBe("registered");

    refuse = false;
    host.reset();
    const second = await register("global");
    expect(second.alwaysOnTop!.state).toBe("registered");
    expect(second.toggleMainWindow!.state).toBe("registered");
    expect(registered(REGISTER)).toEqual(["Control+Alt+1"]);
    expect(configured()).toEqual(["Control+Alt+W"]);
  });

  it("a failed registration does not answer presses", async () => {
    host.setHandler(REGISTER, () => {
      throw "grab failed";
    });
    const handlers = handlersFor(GLOBAL_ACTIONS);
    await register("global", {}, handlers);
    press("Control+3", "Pressed");
    await Promise.resolve();
    expect(handlers.moveUp).not.toHaveBeenCalled();
  });

  it("takes an accelerator back from another registration in the page before registering it", async () => {
    await host.bridge.invoke(REGISTER, { shortcuts: ["Control+Q"] });
    const statuses = await register("interview");
    expect(statuses.screenshot!.state).toBe("registered");
    expect(registered(UNREGISTER)).toEqual(["Control+Q"]);
  });
});

describe("the recovery shortcut", () => {
  it("is never taken by a session action, which then yields it at the next global registration", async () => {
    await register("global");
    host.reset();
    const config = { screenshot: "Control+Alt+W" };
    const interview = await register("interview", config);
    expect(interview.screenshot).toMatchObject({ state: "occupied", error: "" });
    expect(host.calls.filter((c) => c.cmd.startsWith("plugin:global-shortcut") && JSON.stringify(c.args).includes("Control+Alt+W"))).toEqual([]);

    host.reset();
    const global = await register("global", config);
    expect(global.toggleMainWindow!.state).toBe("duplicate");
    expect(configured()).toEqual([null]);
    const again = await register("interview", config);
    expect(again.screenshot!.state).toBe("registered");
    expect(registered(REGISTER)).toEqual(["Control+Alt+W"]);
  });
});

describe("changes and unregistration", () => {
  it("touches only what changed", async () => {
    await register("global");
    host.reset();
    const statuses = await register("global", { moveUp: "Control+9", toggleMainWindow: "Control+Alt+Q" });
    expect(registered(UNREGISTER)).toEqual(["Control+3"]);
    expect(registered(REGISTER)).toEqual(["Control+9"]);
    expect(configured()).toEqual([null, "Control+Alt+Q"]);
    expect(statuses.moveUp!.state).toBe("registered");
  });

  it("releases everything when the scope turns inactive", async () => {
    await register("interview");
    host.reset();
    await register("interview", {}, handlersFor(INTERVIEW_ACTIONS), { active: false });
    expect(registered(UNREGISTER).sort()).toEqual(["Alt+7", "Alt+8", "Control+0", "Control+Alt+A", "Control+B", "Control+J", "Control+K", "Control+Q"]);
  });

  it("unregisters a scope: inactive statuses, the host command cleared, presses ignored", async () => {
    const handlers = handlersFor(GLOBAL_ACTIONS);
    await register("global", { clickThrough: "A" }, handlers);
    host.reset();
    events = [];
    const statuses = await registration.unregisterShortcutScope("global");
    expect(Object.keys(statuses)).toEqual(GLOBAL_ACTIONS);
    expect(new Set(Object.values(states(statuses)))).toEqual(new Set(["inactive"]));
    expect(statuses.clickThrough!.shortcut).toBe("A");
    expect(statuses.moveUp!.shortcut).toBe("Control+3");
    expect(configured()).toEqual([null]);
    expect(registered(UNREGISTER)).toHaveLength(8);
    expect(events).toEqual([{ scope: "global", statuses }]);
    press("Control+3", "Pressed");
    await Promise.resolve();
    expect(handlers.moveUp).not.toHaveBeenCalled();
  });

  it("ignores unregistration failures", async () => {
    await register("interview");
    host.setHandler(UNREGISTER, () => {
      throw "gone";
    });
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const statuses = await registration.unregisterShortcutScope("interview");
    expect(statuses.screenshot!.state).toBe("inactive");
    // Forgotten anyway: a new registration registers afresh.
    host.setHandler(UNREGISTER, () => null);
    host.reset();
    await register("interview");
    expect(registered(REGISTER)).toContain("Control+Q");
  });
});

describe("ordering", () => {
  it("runs calls for one scope in the order they were made, while the other scope goes ahead", async () => {
    let releaseConfigure!: () => void;
    const held = new Promise((resolve) => (releaseConfigure = () => resolve(null)));
    let calls = 0;
    host.setHandler(CONFIGURE, () => (++calls === 1 ? held : null));
    const finished: string[] = [];
    const first = register("global").then(() => finished.push("first"));
    const second = register("global", { moveUp: "Control+9" }).then(() => finished.push("second"));
    const unregister = registration.unregisterShortcutScope("global").then(() => finished.push("unregister"));
    await register("interview").then(() => finished.push("interview"));
    expect(finished).toEqual(["interview"]);

    releaseConfigure();
    await Promise.all([first, second, unregister]);
    expect(finished).toEqual(["interview", "first", "second", "unregister"]);
    expect(registered(UNREGISTER)).toEqual(expect.arrayContaining(["Control+3", "Control+9"]));
    expect(configured()).toEqual(["Control+Alt+W", null]);
  });
});
