/**
 * The user's shortcut configuration in local storage. Reads never fail: a
 * missing or broken entry yields the platform defaults, unknown actions and
 * non-text values are dropped.
 */
import { detectPlatform } from "@/platform/host";
import {
  DEFAULT_SHORTCUTS,
  LEGACY_DEFAULT_SHORTCUTS,
  MAC_MOVE_SHORTCUTS,
  SHORTCUT_CONFLICT_ORDER,
  SHORTCUT_DEFINITIONS,
  getDefaultShortcuts,
  type ShortcutAction,
  type ShortcutConfig,
  type ShortcutPlatform,
} from "./shortcutDefinitions";
import { formatShortcutForDisplay, normalizeShortcut } from "./shortcutText";

export const SHORTCUT_CONFIG_KEY = "shortcutConfig";
export const SHORTCUT_CONFIG_VERSION = 2;
export const SHORTCUT_CONFIG_CHANGED_EVENT = "shortcut-config-changed";

export interface ShortcutConfigChange {
  key?: ShortcutAction;
  value?: string;
  oldValue?: string;
  reset?: boolean;
  config?: ShortcutConfig;
}

export interface ShortcutConfigChangedDetail extends ShortcutConfigChange {
  config: ShortcutConfig;
}

export interface MergeOptions {
  migrateLegacyDefaults?: boolean;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function storedText(stored: Record<string, unknown>, action: ShortcutAction): string | null {
  const value = stored[action];
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

function isMoveAction(action: ShortcutAction): boolean {
  return action in MAC_MOVE_SHORTCUTS;
}

export function mergeShortcutConfig(
  stored: unknown,
  platform: ShortcutPlatform,
  { migrateLegacyDefaults = false }: MergeOptions = {},
): ShortcutConfig {
  const config = getDefaultShortcuts(platform);
  if (!isRecord(stored)) return config;
  for (const { action } of SHORTCUT_DEFINITIONS) {
    const text = storedText(stored, action);
    if (text === null) continue;
    const value = normalizeShortcut(text);
    // Text made only of separators normalises to nothing; keep the default then.
    if (!value) continue;
    if (migrateLegacyDefaults) {
      const legacy = LEGACY_DEFAULT_SHORTCUTS[action];
      if (legacy !== undefined && value === normalizeShortcut(legacy)) continue;
      if (platform === "macos" && isMoveAction(action) && value === normalizeShortcut(DEFAULT_SHORTCUTS[action])) {
        continue;
      }
    }
    config[action] = value;
  }
  return config;
}

/**
 * An unversioned configuration is upgraded only when it still holds an old
 * default and nothing the user picked; otherwise the user's choices win and
 * the old value stays.
 */
export function shouldMigrateShortcutConfig(stored: unknown, platform: ShortcutPlatform): boolean {
  if (!isRecord(stored) || typeof stored.__version === "number") return false;
  const platformDefaults = getDefaultShortcuts(platform);
  let legacySeen = false;
  for (const { action } of SHORTCUT_DEFINITIONS) {
    const text = storedText(stored, action);
    if (text === null) continue;
    const value = normalizeShortcut(text);
    const legacy = LEGACY_DEFAULT_SHORTCUTS[action];
    if (legacy !== undefined && value === normalizeShortcut(legacy)) {
      legacySeen = true;
    } else if (
      value !== normalizeShortcut(platformDefaults[action]) &&
      value !== normalizeShortcut(DEFAULT_SHORTCUTS[action])
    ) {
      return false;
    }
  }
  return legacySeen;
}

function getStorage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage ?? null;
  } catch {
    return null;
  }
}

export function loadShortcutConfig(platform: ShortcutPlatform = detectPlatform()): ShortcutConfig {
  const storage = getStorage();
  if (!storage) return getDefaultShortcuts(platform);
  try {
    const text = storage.getItem(SHORTCUT_CONFIG_KEY);
    if (text === null) return getDefaultShortcuts(platform);
    const stored: unknown = JSON.parse(text);
    return mergeShortcutConfig(stored, platform, {
      migrateLegacyDefaults: shouldMigrateShortcutConfig(stored, platform),
    });
  } catch {
    return getDefaultShortcuts(platform);
  }
}

/** Throws when storage refuses the write: the caller decides how to tell the user. */
export function saveShortcutConfig(
  config: Partial<ShortcutConfig>,
  platform: ShortcutPlatform = detectPlatform(),
): ShortcutConfig {
  const merged = mergeShortcutConfig(config, platform);
  window.localStorage.setItem(
    SHORTCUT_CONFIG_KEY,
    JSON.stringify({ ...merged, __version: SHORTCUT_CONFIG_VERSION }),
  );
  return merged;
}

export function getShortcut(
  config: Partial<ShortcutConfig> | null | undefined,
  action: ShortcutAction,
  platform: ShortcutPlatform,
): string {
  const value = config?.[action];
  const normalized = typeof value === "string" ? normalizeShortcut(value) : "";
  return normalized || getDefaultShortcuts(platform)[action];
}

export function getShortcutLabel(action: ShortcutAction, platform: ShortcutPlatform = detectPlatform()): string {
  return formatShortcutForDisplay(getShortcut(loadShortcutConfig(platform), action, platform), platform);
}

export function notifyShortcutConfigChanged(change: ShortcutConfigChange): void {
  const detail: ShortcutConfigChangedDetail = { ...change, config: change.config ?? loadShortcutConfig() };
  window.dispatchEvent(new CustomEvent<ShortcutConfigChangedDetail>(SHORTCUT_CONFIG_CHANGED_EVENT, { detail }));
}

export function findDuplicateShortcuts(
  config: Partial<ShortcutConfig> | null | undefined,
  platform: ShortcutPlatform,
  actions: readonly ShortcutAction[] = SHORTCUT_CONFLICT_ORDER,
): Set<ShortcutAction> {
  const merged = mergeShortcutConfig(config, platform);
  const firstOwner = new Map<string, ShortcutAction>();
  const duplicates = new Set<ShortcutAction>();
  for (const action of actions) {
    const accelerator = normalizeShortcut(merged[action] ?? "");
    if (!accelerator) continue;
    const owner = firstOwner.get(accelerator);
    if (owner === undefined) {
      firstOwner.set(accelerator, action);
    } else {
      duplicates.add(owner);
      duplicates.add(action);
    }
  }
  return duplicates;
}
