/**
 * The actions that can be bound to a keyboard shortcut, with their defaults.
 *
 * "global" actions act on the overlay window from anywhere; "interview"
 * actions only while a session page has registered them.
 */
import type { DetectedPlatform } from "@/platform/host";

export type ShortcutPlatform = DetectedPlatform;
export type ShortcutScope = "global" | "interview";

export type ShortcutAction =
  | "alwaysOnTop"
  | "clickThrough"
  | "moveUp"
  | "moveDown"
  | "moveLeft"
  | "moveRight"
  | "increaseOpacity"
  | "decreaseOpacity"
  | "toggleMainWindow"
  | "hideTaskbar"
  | "screenshot"
  | "autoScreenshot"
  | "multiImage"
  | "pauseResume"
  | "deepThinkToggle"
  | "ttsToggle"
  | "scrollUp"
  | "scrollDown";

export interface ShortcutDefinition {
  action: ShortcutAction;
  defaultValue: string;
  labelKey: string;
  scope: ShortcutScope;
  desktopOnly: boolean;
  /** Where the action exists; empty means everywhere. */
  platforms: readonly ShortcutPlatform[];
}

// Linux inside the host offers the same desktop actions as macOS does.
const DESKTOP: readonly ShortcutPlatform[] = Object.freeze(["macos", "windows", "linux"]);
const EVERYWHERE: readonly ShortcutPlatform[] = Object.freeze([]);

function define(
  action: ShortcutAction,
  defaultValue: string,
  labelKey: string,
  scope: ShortcutScope,
  desktopOnly: boolean,
): ShortcutDefinition {
  return Object.freeze({
    action,
    defaultValue,
    labelKey,
    scope,
    desktopOnly,
    platforms: desktopOnly ? DESKTOP : EVERYWHERE,
  });
}

export const SHORTCUT_DEFINITIONS: readonly ShortcutDefinition[] = Object.freeze([
  define("alwaysOnTop", "Control+Alt+1", "window.alwaysOnTop", "global", true),
  define("clickThrough", "Control+Alt+2", "window.clickThrough", "global", true),
  define("moveUp", "Control+3", "window.moveUp", "global", true),
  define("moveDown", "Control+4", "window.moveDown", "global", true),
  define("moveLeft", "Control+5", "window.moveLeft", "global", true),
  define("moveRight", "Control+6", "window.moveRight", "global", true),
  define("increaseOpacity", "Control+7", "shortcuts.increaseOpacity", "global", true),
  define("decreaseOpacity", "Control+8", "shortcuts.decreaseOpacity", "global", true),
  define("toggleMainWindow", "Control+Alt+W", "window.toggleMainWindow", "global", true),
  define("hideTaskbar", "Control+Alt+H", "window.hideTaskbar", "global", true),
  define("screenshot", "Control+Q", "shortcuts.screenshot", "interview", true),
  define("autoScreenshot", "Control+Alt+A", "shortcuts.autoScreenshot", "interview", true),
  define("multiImage", "Control+B", "shortcuts.multiImage", "interview", true),
  define("pauseResume", "Control+0", "shortcuts.pauseResume", "interview", false),
  define("deepThinkToggle", "Alt+7", "shortcuts.deepThinkToggle", "interview", false),
  define("ttsToggle", "Alt+8", "shortcuts.ttsToggle", "interview", true),
  define("scrollUp", "Control+K", "shortcuts.pageScrollUp", "interview", true),
  define("scrollDown", "Control+J", "shortcuts.pageScrollDown", "interview", true),
]);

export const SHORTCUT_ACTIONS: readonly ShortcutAction[] = Object.freeze(
  SHORTCUT_DEFINITIONS.map((definition) => definition.action),
);

export type ShortcutConfig = Record<ShortcutAction, string>;

export const DEFAULT_SHORTCUTS: Readonly<ShortcutConfig> = Object.freeze(
  Object.fromEntries(SHORTCUT_DEFINITIONS.map((d) => [d.action, d.defaultValue])) as ShortcutConfig,
);

/** Move defaults on macOS, where the arrows replace the Control+digit defaults. */
export const MAC_MOVE_SHORTCUTS: Readonly<Partial<ShortcutConfig>> = Object.freeze({
  moveUp: "Control+Alt+ArrowUp",
  moveDown: "Control+Alt+ArrowDown",
  moveLeft: "Control+Alt+ArrowLeft",
  moveRight: "Control+Alt+ArrowRight",
});

/** Defaults that earlier releases shipped; found unchanged in storage they are upgraded. */
export const LEGACY_DEFAULT_SHORTCUTS: Readonly<Partial<ShortcutConfig>> = Object.freeze({
  autoScreenshot: "Control+Shift+A",
});

/**
 * Order in which collisions are reported. Hiding the taskbar icon comes before
 * the show/hide action so that the recovery shortcut is the one flagged last.
 */
export const SHORTCUT_CONFLICT_ORDER: readonly ShortcutAction[] = Object.freeze([
  "alwaysOnTop",
  "clickThrough",
  "moveUp",
  "moveDown",
  "moveLeft",
  "moveRight",
  "increaseOpacity",
  "decreaseOpacity",
  "hideTaskbar",
  "toggleMainWindow",
  "screenshot",
  "autoScreenshot",
  "multiImage",
  "pauseResume",
  "deepThinkToggle",
  "ttsToggle",
  "scrollUp",
  "scrollDown",
]);

export function getShortcutDefinition(action: ShortcutAction): ShortcutDefinition {
  return SHORTCUT_DEFINITIONS.find((definition) => definition.action === action)!;
}

export function getDefaultShortcuts(platform: ShortcutPlatform): ShortcutConfig {
  return platform === "macos" ? { ...DEFAULT_SHORTCUTS, ...MAC_MOVE_SHORTCUTS } : { ...DEFAULT_SHORTCUTS };
}

export function isShortcutSupported(
  definition: ShortcutDefinition,
  isDesktop: boolean,
  platform: ShortcutPlatform,
): boolean {
  if (definition.desktopOnly && !isDesktop) return false;
  return definition.platforms.length === 0 || definition.platforms.includes(platform);
}
