/**
 * Hiding the taskbar entry and the status icon. Both are ways back to a window
 * closed to hide, so they may only go while the show/hide shortcut works, and
 * the stored preference must always say what the window really does: it is
 * what the recovery rule of the shortcut editor relies on.
 */
import { saveSkipTaskbarPreference } from "@/features/window";
import { errorText, type WindowHost } from "./windowHost";

export type HideTaskbarOutcome =
  | { kind: "applied"; enabled: boolean }
  /** Refused before anything changed: nothing could bring the window back. */
  | { kind: "recoveryShortcutUnavailable"; enabled: boolean }
  /** A host call failed; `enabled` is the state the window was left in. */
  | { kind: "failed"; enabled: boolean; message: string };

export interface HideTaskbarOptions {
  /** Also hide the Dock icon (the macOS desktop path, which Linux follows). */
  dockIcon: boolean;
  /** What the window shows before the change, and keeps when nothing changes. */
  current: boolean;
}

async function change(
  host: WindowHost,
  enabled: boolean,
  { dockIcon, current }: HideTaskbarOptions,
): Promise<HideTaskbarOutcome> {
  if (enabled) {
    let ready = false;
    try {
      ready = await host.isRecoveryShortcutReady();
    } catch (error) {
      // Unknown counts as not ready: hiding on a guess could strand the window.
      console.warn("Failed to check the show/hide shortcut:", error);
    }
    if (!ready) return { kind: "recoveryShortcutUnavailable", enabled: current };
  }

  try {
    await host.setSkipTaskbar(enabled);
  } catch (error) {
    return { kind: "failed", enabled: current, message: errorText(error) };
  }

  try {
    await host.setTrayVisible(!enabled);
  } catch (error) {
    const message = errorText(error);
    // Undo the first step, so that the taskbar entry and the status icon go and come together.
    try {
      await host.setSkipTaskbar(!enabled);
    } catch (undoError) {
      console.error("Failed to restore the taskbar entry:", undoError);
      return { kind: "failed", enabled, message };
    }
    return { kind: "failed", enabled: !enabled, message };
  }

  if (dockIcon) {
    try {
      await host.setDockIconVisible(!enabled);
    } catch (error) {
      console.error("Failed to set dock icon visibility:", error);
    }
  }
  return { kind: "applied", enabled };
}

/**
 * Changes the window, then stores and announces the state it really ended in,
 * whatever the outcome: a refused or failed change is announced too, so every
 * switch showing the preference falls back to the truth.
 */
export async function applyHideTaskbar(
  host: WindowHost,
  enabled: boolean,
  options: HideTaskbarOptions,
): Promise<HideTaskbarOutcome> {
  const outcome = await change(host, enabled, options);
  saveSkipTaskbarPreference(outcome.enabled);
  return outcome;
}
