/**
 * State the root layout's window controls share with the settings dialog in
 * the sidebar: the latest status of every shortcut, and screen-share
 * protection as the layout's protection hook sees it. One small store, since
 * the two sit in different branches of the tree.
 */
import { useSyncExternalStore } from "react";
import {
  SHORTCUT_STATUS_CHANGED_EVENT,
  type ShortcutStatusChangedDetail,
  type ShortcutStatuses,
} from "@/features/shortcuts";
import type { WindowContentProtectionStatus } from "@/features/window";

export interface ProtectionState {
  status: WindowContentProtectionStatus | null;
  isPending: boolean;
  error: string | null;
  setEnabled: ((enabled: boolean) => Promise<WindowContentProtectionStatus>) | null;
}

export interface WindowControlsState {
  shortcutStatuses: ShortcutStatuses;
  protection: ProtectionState;
}

const INITIAL: WindowControlsState = {
  shortcutStatuses: {},
  protection: { status: null, isPending: false, error: null, setEnabled: null },
};

let state: WindowControlsState = INITIAL;
const listeners = new Set<() => void>();

function update(next: WindowControlsState): void {
  state = next;
  for (const listener of [...listeners]) listener();
}

export function mergeShortcutStatuses(statuses: ShortcutStatuses): void {
  update({ ...state, shortcutStatuses: { ...state.shortcutStatuses, ...statuses } });
}

export function setProtectionState(protection: ProtectionState): void {
  const current = state.protection;
  if (
    current.status === protection.status &&
    current.isPending === protection.isPending &&
    current.error === protection.error &&
    current.setEnabled === protection.setEnabled
  ) {
    return;
  }
  update({ ...state, protection });
}

/** Follows every scope's registrations, the session page's included; returns the remover. */
export function trackShortcutStatuses(): () => void {
  const onStatus = (event: Event) => {
    const detail = (event as CustomEvent<ShortcutStatusChangedDetail>).detail;
    if (detail && typeof detail.statuses === "object" && detail.statuses) mergeShortcutStatuses(detail.statuses);
  };
  window.addEventListener(SHORTCUT_STATUS_CHANGED_EVENT, onStatus);
  return () => window.removeEventListener(SHORTCUT_STATUS_CHANGED_EVENT, onStatus);
}

export function resetWindowControlsState(): void {
  update(INITIAL);
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useWindowControlsState(): WindowControlsState {
  return useSyncExternalStore(subscribe, () => state, () => state);
}
