import { afterEach, describe, expect, it, vi } from "vitest";
import {
  SHORTCUT_CONFIG_CHANGED_EVENT,
  findDuplicateShortcuts,
  getShortcut,
  getShortcutLabel,
  loadShortcutConfig,
  mergeShortcutConfig,
  notifyShortcutConfigChanged,
  saveShortcutConfig,
  type ShortcutConfigChangedDetail,
} from "./shortcutConfig";
import {
  SHORTCUT_CONFLICT_ORDER,
  SHORTCUT_DEFINITIONS,
  getDefaultShortcuts,
  isShortcutSupported,
  type ShortcutPlatform,
} from "./shortcutDefinitions";

afterEach(() => {
  window.localStorage.clear();
  vi.restoreAllMocks();
});

const store = (value: unknown) =>
  window.localStorage.setItem("shortcutConfig", typeof value === "string" ? value : JSON.stringify(value));

describe("defaults and support", () => {
  it("uses arrow moves on macOS only", () => {
    expect(getDefaultShortcuts("macos").moveUp).toBe("Control+Alt+ArrowUp");
    expect(getDefaultShortcuts("linux").moveUp).toBe("Control+3");
    expect(getDefaultShortcuts("windows").moveRight).toBe("Control+6");
  });

  it.each([
    ["screenshot", true, "linux", true],
    ["screenshot", true, "macos", true],
    ["screenshot", true, "unknown", false],
    ["screenshot", false, "linux", false],
    ["toggleMainWindow", true, "linux", true],
    ["hideTaskbar", true, "linux", true],
    ["pauseResume", false, "unknown", true],
    ["deepThinkToggle", false, "linux", true],
  ] as const)("%s desktop=%s on %s → %s", (action, desktop, platform, supported) => {
    const definition = SHORTCUT_DEFINITIONS.find((d) => d.action === action)!;
    expect(isShortcutSupported(definition, desktop, platform)).toBe(supported);
  });

  it("checks the show/hide action after hiding the taskbar", () => {
    expect(SHORTCUT_CONFLICT_ORDER.indexOf("hideTaskbar")).toBe(SHORTCUT_CONFLICT_ORDER.indexOf("toggleMainWindow") - 1);
    expect([...SHORTCUT_CONFLICT_ORDER].sort()).toEqual(SHORTCUT_DEFINITIONS.map((d) => d.action).sort());
  });
});

describe("mergeShortcutConfig", () => {
  it("normalises stored texts and drops what it cannot use", () => {
    const merged = mergeShortcutConfig(
      { screenshot: "ctrl + shift + s", multiImage: 42, scrollUp: "   ", scrollDown: "+", bogus: "Control+Z" },
      "linux",
    );
    expect(merged).toEqual({ ...getDefaultShortcuts("linux"), screenshot: "Control+Shift+S" });
    expect(merged).not.toHaveProperty("bogus");
  });

  it.each([null, undefined, "text", 3, ["Control+Q"]])("gives the defaults for %j", (stored) =>
    expect(mergeShortcutConfig(stored, "macos")).toEqual(getDefaultShortcuts("macos")),
  );
});

describe("loadShortcutConfig migration", () => {
  const legacy = { autoScreenshot: "Control+Shift+A", moveUp: "Control+3" };
  it.each<[string, unknown, ShortcutPlatform, { autoScreenshot: string; moveUp: string }]>([
    ["legacy values on macOS are upgraded", legacy, "macos", { autoScreenshot: "Control+Alt+A", moveUp: "Control+Alt+ArrowUp" }],
    ["a versioned object is kept", { ...legacy, __version: 2 }, "macos", { autoScreenshot: "Control+Shift+A", moveUp: "Control+3" }],
    ["the legacy value is upgraded on Linux, the generic move stays", legacy, "linux", { autoScreenshot: "Control+Alt+A", moveUp: "Control+3" }],
    ["a customised action blocks the upgrade", { ...legacy, screenshot: "Control+Alt+S" }, "macos", { autoScreenshot: "Control+Shift+A", moveUp: "Control+3" }],
    ["no legacy value, nothing to upgrade", { moveUp: "Control+3" }, "macos", { autoScreenshot: "Control+Alt+A", moveUp: "Control+3" }],
    ["a default spelled differently is not a customisation", { ...legacy, screenshot: "ctrl+q" }, "macos", { autoScreenshot: "Control+Alt+A", moveUp: "Control+Alt+ArrowUp" }],
    ["unparsable text falls back", "{not json", "macos", { autoScreenshot: "Control+Alt+A", moveUp: "Control+Alt+ArrowUp" }],
  ])("%s", (_name, stored, platform, expected) => {
    store(stored);
    const config = loadShortcutConfig(platform);
    expect({ autoScreenshot: config.autoScreenshot, moveUp: config.moveUp }).toEqual(expected);
  });

  it("gives the defaults when nothing is stored or storage is unreadable", () => {
    expect(loadShortcutConfig("linux")).toEqual(getDefaultShortcuts("linux"));
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(loadShortcutConfig("linux")).toEqual(getDefaultShortcuts("linux"));
  });
});

describe("saveShortcutConfig", () => {
  it("stamps the version, so a later load no longer migrates", () => {
    store({ autoScreenshot: "Control+Shift+A" });
    saveShortcutConfig({ autoScreenshot: "Control+Shift+A", screenshot: "alt+q" }, "linux");
    const saved = JSON.parse(window.localStorage.getItem("shortcutConfig")!);
    expect(saved).toEqual({ ...getDefaultShortcuts("linux"), autoScreenshot: "Control+Shift+A", screenshot: "Alt+Q", __version: 2 });
    expect(loadShortcutConfig("linux").autoScreenshot).toBe("Control+Shift+A");
  });

  it("lets a storage failure reach the caller", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    expect(() => saveShortcutConfig(getDefaultShortcuts("linux"), "linux")).toThrow("quota");
  });
});

describe("getShortcut and labels", () => {
  it("falls back to the platform default for a missing or empty value", () => {
    expect(getShortcut({ screenshot: "alt+s" }, "screenshot", "linux")).toBe("Alt+S");
    expect(getShortcut({ moveUp: "" }, "moveUp", "macos")).toBe("Control+Alt+ArrowUp");
    expect(getShortcut(null, "toggleMainWindow", "linux")).toBe("Control+Alt+W");
  });

  it("labels the loaded configuration in display form", () => {
    store({ toggleMainWindow: "cmdorctrl+alt+up", __version: 2 });
    expect(getShortcutLabel("toggleMainWindow", "macos")).toBe("Command+Option+↑");
    expect(getShortcutLabel("toggleMainWindow", "linux")).toBe("CommandOrControl+Alt+ArrowUp");
  });
});

describe("findDuplicateShortcuts", () => {
  it.each([
    ["defaults", {}, []],
    ["two actions, either spelling", { screenshot: "ctrl+alt+1" }, ["alwaysOnTop", "screenshot"]],
    ["three on one accelerator", { moveUp: "Control+Q", multiImage: "control+q" }, ["moveUp", "screenshot", "multiImage"]],
    ["the recovery shortcut", { hideTaskbar: "Control+Alt+W" }, ["hideTaskbar", "toggleMainWindow"]],
  ])("%s", (_name, config, expected) => {
    expect([...findDuplicateShortcuts(config, "linux")].sort()).toEqual([...expected].sort());
  });

  it("looks only at the actions it is given", () => {
    expect(findDuplicateShortcuts({ screenshot: "Control+Alt+1" }, "linux", ["screenshot", "multiImage"]).size).toBe(0);
  });
});

describe("notifyShortcutConfigChanged", () => {
  function capture() {
    const seen: ShortcutConfigChangedDetail[] = [];
    const listener = (event: Event) => seen.push((event as CustomEvent<ShortcutConfigChangedDetail>).detail);
    window.addEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, listener);
    return { seen, stop: () => window.removeEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, listener) };
  }

  it("sends the change with the given configuration, or the loaded one", () => {
    const { seen, stop } = capture();
    const config = { ...getDefaultShortcuts("linux"), screenshot: "Alt+Q" };
    notifyShortcutConfigChanged({ key: "screenshot", value: "Alt+Q", oldValue: "Control+Q", config });
    store({ multiImage: "Alt+B", __version: 2 });
    notifyShortcutConfigChanged({ reset: true });
    stop();
    expect(seen[0]).toEqual({ key: "screenshot", value: "Alt+Q", oldValue: "Control+Q", config });
    expect(seen[1]!.reset).toBe(true);
    expect(seen[1]!.config.multiImage).toBe("Alt+B");
  });
});
