/**
 * The window calls the settings and the global shortcut handlers need, as one
 * small interface: the rules are written against it and tested with fakes.
 */
import { getAppVersion } from "@/platform/app";
import { detectPlatform, isDesktopShell } from "@/platform/host";
import { isMainWindowShortcutReady } from "@/platform/shortcuts";
import {
  getWindowIsAlwaysOnTop,
  moveWindowBy,
  setDockIconVisible,
  setTrayVisible,
  setWindowAlwaysOnTop,
  setWindowIgnoreCursorEvents,
  setWindowSkipTaskbar,
} from "@/platform/window";

export interface WindowHost {
  isAlwaysOnTop(): Promise<boolean>;
  setAlwaysOnTop(enabled: boolean): Promise<void>;
  /** True when the show/hide shortcut is registered and can bring the window back. */
  isRecoveryShortcutReady(): Promise<boolean>;
  setSkipTaskbar(enabled: boolean): Promise<void>;
  setTrayVisible(visible: boolean): Promise<void>;
  setDockIconVisible(visible: boolean): Promise<void>;
  setIgnoreCursorEvents(enabled: boolean): Promise<void>;
  moveBy(dx: number, dy: number): Promise<void>;
  appVersion(): Promise<string>;
}

export const hostWindow: WindowHost = {
  isAlwaysOnTop: async () => (await getWindowIsAlwaysOnTop()) === true,
  setAlwaysOnTop: setWindowAlwaysOnTop,
  isRecoveryShortcutReady: async () => (await isMainWindowShortcutReady()) === true,
  setSkipTaskbar: setWindowSkipTaskbar,
  setTrayVisible,
  setDockIconVisible,
  setIgnoreCursorEvents: setWindowIgnoreCursorEvents,
  moveBy: moveWindowBy,
  appVersion: getAppVersion,
};

/**
 * Inside the host, Linux follows the macOS desktop path: the taskbar entry
 * stands in for the Dock icon. Only Windows keeps its own path.
 */
export function hidesDockIcon(): boolean {
  return isDesktopShell() && detectPlatform() !== "windows";
}

export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  return String(error);
}
