import { describe, expect, it } from "vitest";
import {
  findDuplicateShortcuts,
  getDefaultShortcuts,
  getShortcutDefinition,
  type ShortcutAction,
  type ShortcutConfig,
  type ShortcutState,
} from "@/features/shortcuts";
import { editShortcut, resetShortcuts, shortcutStatusLine, type StatusContext } from "./shortcutRules";

const defaults = getDefaultShortcuts("linux");

describe("editing a shortcut while the taskbar icon is hidden", () => {
  it.each([
    ["the show/hide shortcut itself", "toggleMainWindow", "Control+Alt+X"],
    ["another action onto the show/hide combination", "moveUp", "Control+Alt+W"],
    ["an in-session action onto it (either scope counts)", "screenshot", "ctrl+alt+w"],
  ] as const)("refuses %s", (_, action, shortcut) => {
    expect(editShortcut(defaults, action, shortcut, "linux", true)).toEqual({ kind: "recoveryLocked" });
  });

  it("lets any other action move to a free combination", () => {
    const edit = editShortcut(defaults, "moveUp", "ctrl+alt+arrowup", "linux", true);
    expect(edit).toEqual({
      kind: "changed",
      config: { ...defaults, moveUp: "Control+Alt+ArrowUp" },
      value: "Control+Alt+ArrowUp",
      oldValue: "Control+3",
    });
  });

  it("pressing the show/hide shortcut's own combination again is no change, not a refusal", () => {
    expect(editShortcut(defaults, "toggleMainWindow", "Control+Alt+W", "linux", true)).toEqual({ kind: "unchanged" });
  });

  it("with the icon shown, the show/hide shortcut can change and collisions are only flagged", () => {
    const moved = editShortcut(defaults, "toggleMainWindow", "Control+Alt+X", "linux", false);
    expect(moved.kind === "changed" && moved.config.toggleMainWindow).toBe("Control+Alt+X");
    const collided = editShortcut(defaults, "moveUp", "Control+Alt+W", "linux", false);
    expect(collided.kind).toBe("changed");
    if (collided.kind === "changed") {
      expect(findDuplicateShortcuts(collided.config, "linux")).toEqual(new Set(["moveUp", "toggleMainWindow"]));
    }
  });

  it("reset is refused while the icon is hidden and gives the platform defaults otherwise", () => {
    expect(resetShortcuts("linux", true)).toEqual({ kind: "recoveryLocked" });
    expect(resetShortcuts("macos", false)).toEqual({ kind: "reset", config: getDefaultShortcuts("macos") });
  });
});

describe("status line of a shortcut row", () => {
  const context = (overrides: Partial<StatusContext> = {}): StatusContext => ({
    config: defaults,
    platform: "linux",
    isDesktop: true,
    pathname: "/home",
    statuses: {},
    ...overrides,
  });
  const statuses = (entries: Partial<Record<ShortcutAction, ShortcutState>>) =>
    Object.fromEntries(
      Object.entries(entries).map(([action, state]) => [action, { action, shortcut: "", scope: "global", state, error: "" }]),
    );
  const line = (action: ShortcutAction, ctx: StatusContext) => {
    const result = shortcutStatusLine(getShortcutDefinition(action), findDuplicateShortcuts(ctx.config, ctx.platform), ctx);
    return result && `${result.key} (${result.tone})`;
  };
  const withConfig = (changes: Partial<ShortcutConfig>) => ({ ...defaults, ...changes });

  it.each([
    ["a collision wins over everything", "moveUp", context({ config: withConfig({ moveUp: "Control+4" }), statuses: statuses({ moveUp: "registered" }) }), "shortcuts.duplicate (error)"],
    ["an invalid combination", "moveUp", context({ config: withConfig({ moveUp: "Q" }) }), "shortcuts.status.invalid (error)"],
    ["a desktop action in a browser", "alwaysOnTop", context({ isDesktop: false }), "shortcuts.status.desktopOnly (warning)"],
    ["a desktop in-session action in a browser", "screenshot", context({ isDesktop: false }), "shortcuts.status.desktopOnly (warning)"],
    ["an action the platform lacks", "alwaysOnTop", context({ platform: "unknown" }), "shortcuts.status.desktopOnly (warning)"],
    ["an in-session action away from a session, even if registered", "pauseResume", context({ statuses: statuses({ pauseResume: "registered" }) }), "shortcuts.status.interviewPageOnly (muted)"],
    ["an in-session action in a browser is not desktop-only", "pauseResume", context({ isDesktop: false }), "shortcuts.status.interviewPageOnly (muted)"],
    ["an in-session action on a session page, registered", "pauseResume", context({ pathname: "/interview/42", statuses: statuses({ pauseResume: "registered" }) }), "shortcuts.status.available (success)"],
    ["an in-session action on a written test, not yet registered", "screenshot", context({ pathname: "/written-test/7" }), "shortcuts.status.interviewPageOnly (muted)"],
    ["a global action that could not be registered", "moveDown", context({ statuses: statuses({ moveDown: "occupied" }) }), "shortcuts.registrationFailed (error)"],
    ["a registered global action", "moveDown", context({ statuses: statuses({ moveDown: "registered" }) }), "shortcuts.status.available (success)"],
    ["a global action not registered (yet)", "moveDown", context({ statuses: statuses({ moveDown: "inactive" }) }), null],
  ] as const)("%s", (_, action, ctx, expected) => {
    expect(line(action, ctx)).toBe(expected);
  });

  it("a path that only starts like a session page does not count", () => {
    expect(line("pauseResume", context({ pathname: "/interviews", statuses: statuses({ pauseResume: "registered" }) }))).toBe(
      "shortcuts.status.interviewPageOnly (muted)",
    );
  });
});
