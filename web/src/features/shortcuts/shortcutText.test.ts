import { describe, expect, it } from "vitest";
import {
  formatShortcutForDisplay,
  isValidShortcut,
  matchesShortcutEvent,
  normalizeShortcut,
  shortcutFromKeyboardEvent,
} from "./shortcutText";

function key(key: string, mods: Partial<Record<"ctrl" | "meta" | "alt" | "shift", boolean>> = {}) {
  return { key, ctrlKey: !!mods.ctrl, metaKey: !!mods.meta, altKey: !!mods.alt, shiftKey: !!mods.shift };
}

describe("normalizeShortcut", () => {
  it.each([
    ["cmd + shift + a", "Command+Shift+A"],
    ["shift+ctrl+up", "Control+Shift+ArrowUp"],
    ["f5", "F5"],
    ["F24", "F24"],
    ["f25", "f25"],
    ["Alt+Option+alt+x", "Alt+X"],
    ["win+super+meta+Esc", "Meta+Escape"],
    ["CmdOrCtrl+control+return", "CommandOrControl+Control+Enter"],
    ["shift+alt+meta+command+ctrl+commandorcontrol+Del", "CommandOrControl+Control+Command+Meta+Alt+Shift+Delete"],
    ["ctrl++spacebar", "Control+Space"],
    ["Control+PageUp", "Control+PageUp"],
    ["Control+A+B", "Control+A+B"],
    ["  +  + ", ""],
    ["", ""],
  ])("%j → %j", (text, expected) => expect(normalizeShortcut(text)).toBe(expected));
});

describe("isValidShortcut", () => {
  it.each([
    ["F5", true],
    ["f12", true],
    ["A", false],
    ["Space", false],
    ["Control+A+B", false],
    ["Control+Shift", false],
    ["", false],
    ["Alt+7", true],
    ["Control+F25", true],
    ["F25", false],
    ["Control+ArrowUp", true],
  ])("%j → %s", (text, valid) => expect(isValidShortcut(text)).toBe(valid));
});

describe("formatShortcutForDisplay", () => {
  it.each([
    ["CommandOrControl+Alt+ArrowUp", "macos", "Command+Option+↑"],
    ["meta+alt+left", "macos", "Command+Option+←"],
    ["Control+ArrowDown", "macos", "Control+↓"],
    ["CommandOrControl+Alt+ArrowUp", "linux", "CommandOrControl+Alt+ArrowUp"],
    ["ctrl+alt+w", "windows", "Control+Alt+W"],
    ["", "macos", ""],
  ] as const)("%j on %s → %j", (text, platform, shown) =>
    expect(formatShortcutForDisplay(text, platform)).toBe(shown),
  );
});

describe("shortcutFromKeyboardEvent", () => {
  it.each([
    [key("Control", { ctrl: true }), "linux", ""],
    [key("Shift", { shift: true }), "linux", ""],
    [key("a", { ctrl: true, shift: true }), "linux", "Control+Shift+A"],
    [key("k", { meta: true }), "macos", "Command+K"],
    [key("k", { meta: true }), "linux", "Meta+K"],
    [key(" ", { alt: true }), "windows", "Alt+Space"],
    [key("+", { ctrl: true }), "linux", "Control+Plus"],
    [key("ArrowLeft", { ctrl: true, alt: true }), "linux", "Control+Alt+ArrowLeft"],
    [key("Esc"), "linux", "Escape"],
    [key("F7"), "linux", "F7"],
    [key("PageDown", { shift: true }), "linux", "Shift+PageDown"],
  ] as const)("%j on %s → %j", (event, platform, expected) =>
    expect(shortcutFromKeyboardEvent(event, platform)).toBe(expected),
  );
});

describe("matchesShortcutEvent", () => {
  it.each([
    [key("0", { ctrl: true }), "Control+0", "linux", true],
    [key("0", { ctrl: true, shift: true }), "Control+0", "linux", false],
    [key("7", { alt: true }), "alt+7", "windows", true],
    [key("k", { ctrl: true }), "CommandOrControl+K", "linux", true],
    [key("k", { meta: true }), "CommandOrControl+K", "macos", true],
    [key("k", { ctrl: true }), "CommandOrControl+K", "macos", false],
    [key("k", { meta: true }), "Meta+K", "macos", true],
    [key("Control", { ctrl: true }), "Control+0", "linux", false],
    [key("a"), "A", "linux", false],
  ] as const)("%j vs %j on %s → %s", (event, accelerator, platform, expected) =>
    expect(matchesShortcutEvent(event, accelerator, platform)).toBe(expected),
  );
});
