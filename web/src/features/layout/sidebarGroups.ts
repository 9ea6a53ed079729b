/** Which sidebar groups are open, kept across page loads (the collapsed sidebar is not). */
import type { SidebarGroupKey } from "./navigation";

export const SIDEBAR_GROUPS_KEY = "sidebarExpandedGroups";

export type SidebarGroups = Record<SidebarGroupKey, boolean>;

export const DEFAULT_SIDEBAR_GROUPS: Readonly<SidebarGroups> = Object.freeze({
  interviewAssistant: true,
  dataManagement: true,
  accountServices: true,
});

/**
 * The stored map over all-open defaults. Only real booleans count: a hand-edited "false" text
 * or a number must not decide a group's state.
 */
export function readSidebarGroups(storage: Pick<Storage, "getItem"> | null = safeStorage()): SidebarGroups {
  const groups: SidebarGroups = { ...DEFAULT_SIDEBAR_GROUPS };
  try {
    const text = storage?.getItem(SIDEBAR_GROUPS_KEY);
    if (!text) return groups;
    const stored: unknown = JSON.parse(text);
    if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return groups;
    for (const key of Object.keys(DEFAULT_SIDEBAR_GROUPS) as SidebarGroupKey[]) {
      const value = (stored as Record<string, unknown>)[key];
      if (typeof value === "boolean") groups[key] = value;
    }
  } catch {
    // Unreadable: every group open.
  }
  return groups;
}

export function writeSidebarGroups(groups: SidebarGroups, storage: Pick<Storage, "setItem"> | null = safeStorage()): void {
  try {
    storage?.setItem(SIDEBAR_GROUPS_KEY, JSON.stringify(groups));
  } catch {
    // The toggle still works for this page.
  }
}

function safeStorage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}
