/**
 * Accelerator texts: the "Control+Alt+W" form that the host's hot-key parser
 * reads. Everything stored or registered goes through `normalizeShortcut`
 * first so that two spellings of one combination compare equal.
 */
import type { ShortcutPlatform } from "./shortcutDefinitions";

export const MODIFIER_ORDER = ["CommandOrControl", "Control", "Command", "Meta", "Alt", "Shift"] as const;
export type ShortcutModifier = (typeof MODIFIER_ORDER)[number];

const MODIFIER_ALIASES: Record<string, ShortcutModifier> = {
  ctrl: "Control",
  control: "Control",
  alt: "Alt",
  option: "Alt",
  shift: "Shift",
  meta: "Meta",
  super: "Meta",
  win: "Meta",
  cmd: "Command",
  command: "Command",
  cmdorctrl: "CommandOrControl",
  cmdorcontrol: "CommandOrControl",
  commandorctrl: "CommandOrControl",
  commandorcontrol: "CommandOrControl",
};

const KEY_ALIASES: Record<string, string> = {
  spacebar: "Space",
  esc: "Escape",
  escape: "Escape",
  return: "Enter",
  enter: "Enter",
  del: "Delete",
  delete: "Delete",
  backspace: "Backspace",
  tab: "Tab",
  arrowup: "ArrowUp",
  up: "ArrowUp",
  arrowdown: "ArrowDown",
  down: "ArrowDown",
  arrowleft: "ArrowLeft",
  left: "ArrowLeft",
  arrowright: "ArrowRight",
  right: "ArrowRight",
};

const FUNCTION_KEY = /^f([1-9]|1\d|2[0-4])$/i;
const MODIFIER_NAMES = new Set<string>(MODIFIER_ORDER);

function isSingleCharacter(text: string): boolean {
  return [...text].length === 1;
}

export function normalizeShortcut(text: string): string {
  if (typeof text !== "string") return "";
  const modifiers = new Set<ShortcutModifier>();
  const keys: string[] = [];
  for (const raw of text.split("+")) {
    const part = raw.trim();
    if (!part) continue;
    const folded = part.toLowerCase().replace(/\s+/g, "");
    const modifier = MODIFIER_ALIASES[folded];
    if (modifier) {
      modifiers.add(modifier);
      continue;
    }
    const alias = KEY_ALIASES[folded];
    if (alias) keys.push(alias);
    else if (FUNCTION_KEY.test(part) || isSingleCharacter(part)) keys.push(part.toUpperCase());
    else keys.push(part);
  }
  return [...MODIFIER_ORDER.filter((modifier) => modifiers.has(modifier)), ...keys].join("+");
}

export function isValidShortcut(text: string): boolean {
  const tokens = normalizeShortcut(text).split("+").filter(Boolean);
  if (tokens.length === 0) return false;
  const keys = tokens.filter((token) => !MODIFIER_NAMES.has(token));
  if (keys.length !== 1) return false;
  // A bare key would swallow ordinary typing everywhere; only function keys may stand alone.
  return keys.length < tokens.length || FUNCTION_KEY.test(keys[0]!);
}

const MAC_DISPLAY: Record<string, string> = {
  CommandOrControl: "Command",
  Command: "Command",
  Meta: "Command",
  Alt: "Option",
  ArrowUp: "↑",
  ArrowDown: "↓",
  ArrowLeft: "←",
  ArrowRight: "→",
};

export function formatShortcutForDisplay(text: string, platform: ShortcutPlatform): string {
  const normalized = normalizeShortcut(text);
  if (!normalized || platform !== "macos") return normalized;
  return normalized
    .split("+")
    .map((token) => MAC_DISPLAY[token] ?? token)
    .join("+");
}

type KeyboardEventLike = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "altKey" | "shiftKey">;

const MODIFIER_KEYS = new Set(["Control", "Shift", "Alt", "Meta"]);

export function shortcutFromKeyboardEvent(event: KeyboardEventLike, platform: ShortcutPlatform): string {
  const key = typeof event.key === "string" ? event.key : "";
  if (!key || MODIFIER_KEYS.has(key)) return "";
  const parts: string[] = [];
  if (event.ctrlKey) parts.push("Control");
  if (event.metaKey) parts.push(platform === "macos" ? "Command" : "Meta");
  if (event.altKey) parts.push("Alt");
  if (event.shiftKey) parts.push("Shift");
  const alias = key === " " ? "Space" : KEY_ALIASES[key.toLowerCase()];
  if (alias) parts.push(alias);
  else if (key === "+") parts.push("Plus");
  else if (isSingleCharacter(key)) parts.push(key.toUpperCase());
  else parts.push(key);
  return normalizeShortcut(parts.join("+"));
}

/**
 * Resolves the platform-dependent modifier names, so that a stored
 * "CommandOrControl+K" matches Control+K on Linux and Command+K on macOS.
 */
function comparableTokens(accelerator: string, platform: ShortcutPlatform): string {
  const modifiers = new Set<string>();
  const keys: string[] = [];
  for (const token of normalizeShortcut(accelerator).split("+").filter(Boolean)) {
    if (!MODIFIER_NAMES.has(token)) {
      keys.push(token);
      continue;
    }
    if (token === "CommandOrControl") modifiers.add(platform === "macos" ? "Command" : "Control");
    else if (token === "Meta" || token === "Command") modifiers.add(platform === "macos" ? "Command" : "Meta");
    else modifiers.add(token);
  }
  return [...[...modifiers].sort(), ...keys].join("+");
}

export function matchesShortcutEvent(
  event: KeyboardEventLike,
  accelerator: string,
  platform: ShortcutPlatform,
): boolean {
  if (!isValidShortcut(accelerator)) return false;
  const pressed = shortcutFromKeyboardEvent(event, platform);
  return pressed !== "" && comparableTokens(pressed, platform) === comparableTokens(accelerator, platform);
}
