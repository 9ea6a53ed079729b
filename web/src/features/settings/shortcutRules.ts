/**
 * What the shortcut list may change, and what it says about each row. While
 * the taskbar icon is hidden the show/hide shortcut is the only way back to a
 * hidden window, so nothing may change it or take its combination.
 */
import {
  SHORTCUT_ACTIONS,
  getDefaultShortcuts,
  getShortcut,
  isShortcutSupported,
  isValidShortcut,
  mergeShortcutConfig,
  normalizeShortcut,
  type ShortcutAction,
  type ShortcutConfig,
  type ShortcutDefinition,
  type ShortcutPlatform,
  type ShortcutStatus,
} from "@/features/shortcuts";

const RECOVERY_ACTION: ShortcutAction = "toggleMainWindow";

export type ShortcutEdit =
  | { kind: "changed"; config: ShortcutConfig; value: string; oldValue: string }
  | { kind: "unchanged" }
  | { kind: "recoveryLocked" };

function recoveryCollides(config: ShortcutConfig, platform: ShortcutPlatform): boolean {
  const recovery = normalizeShortcut(getShortcut(config, RECOVERY_ACTION, platform));
  return SHORTCUT_ACTIONS.some(
    (action) => action !== RECOVERY_ACTION && normalizeShortcut(getShortcut(config, action, platform)) === recovery,
  );
}

export function editShortcut(
  config: ShortcutConfig,
  action: ShortcutAction,
  shortcut: string,
  platform: ShortcutPlatform,
  taskbarHidden: boolean,
): ShortcutEdit {
  const value = normalizeShortcut(shortcut);
  const oldValue = getShortcut(config, action, platform);
  if (!value || value === oldValue) return { kind: "unchanged" };
  const next = mergeShortcutConfig({ ...config, [action]: value }, platform);
  if (taskbarHidden && (action === RECOVERY_ACTION || recoveryCollides(next, platform))) {
    return { kind: "recoveryLocked" };
  }
  return { kind: "changed", config: next, value, oldValue };
}

export function resetShortcuts(
  platform: ShortcutPlatform,
  taskbarHidden: boolean,
): { kind: "reset"; config: ShortcutConfig } | { kind: "recoveryLocked" } {
  if (taskbarHidden) return { kind: "recoveryLocked" };
  return { kind: "reset", config: getDefaultShortcuts(platform) };
}

export type StatusTone = "error" | "warning" | "muted" | "success";

export interface ShortcutStatusLine {
  key: string;
  tone: StatusTone;
}

export interface StatusContext {
  config: ShortcutConfig;
  platform: ShortcutPlatform;
  isDesktop: boolean;
  pathname: string;
  statuses: Partial<Record<ShortcutAction, ShortcutStatus>>;
}

export function isSessionPath(pathname: string): boolean {
  return pathname.startsWith("/interview/") || pathname.startsWith("/written-test/");
}

/**
 * The first line that applies wins; `null` means the row needs no comment.
 * `duplicates` are the collisions over every action, whichever its scope.
 */
export function shortcutStatusLine(
  definition: ShortcutDefinition,
  duplicates: ReadonlySet<ShortcutAction>,
  { config, platform, isDesktop, pathname, statuses }: StatusContext,
): ShortcutStatusLine | null {
  const { action, scope } = definition;
  const interview = scope === "interview";
  const state = statuses[action]?.state;
  if (duplicates.has(action)) return { key: "shortcuts.duplicate", tone: "error" };
  if (!isValidShortcut(getShortcut(config, action, platform))) return { key: "shortcuts.status.invalid", tone: "error" };
  if (!isShortcutSupported(definition, isDesktop, platform)) return { key: "shortcuts.status.desktopOnly", tone: "warning" };
  if (interview && !isSessionPath(pathname)) return { key: "shortcuts.status.interviewPageOnly", tone: "muted" };
  if (state === "occupied") return { key: "shortcuts.registrationFailed", tone: "error" };
  if (state === "registered") return { key: "shortcuts.status.available", tone: "success" };
  if (interview) return { key: "shortcuts.status.interviewPageOnly", tone: "muted" };
  return null;
}
