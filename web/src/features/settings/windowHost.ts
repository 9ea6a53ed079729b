/**
 * The window commands the settings and the global shortcut handlers need, as
 * one small interface: the rules are written against it and tested with the
 * fake host, and this file is the only place that knows the command names.
 */
import { detectPlatform, getAppVersion, invoke, isDesktopShell } from "@/platform/host";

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
  isAlwaysOnTop: async () => (await invoke<boolean>("get_window_is_always_on_top")) === true,
  setAlwaysOnTop: async (enabled) => {
    await invoke("set_window_always_on_top", { enabled });
  },
  isRecoveryShortcutReady: async () => (await invoke<boolean>("is_main_window_shortcut_ready")) === true,
  setSkipTaskbar: async (enabled) => {
    await invoke("set_window_skip_taskbar", { enabled });
  },
  setTrayVisible: async (visible) => {
    await invoke("set_tray_visible", { visible });
  },
  setDockIconVisible: async (visible) => {
    await invoke("set_dock_icon_visible", { visible });
  },
  setIgnoreCursorEvents: async (enabled) => {
    await invoke("set_window_ignore_cursor_events", { enabled });
  },
  moveBy: async (dx, dy) => {
    await invoke("move_window_by", { dx, dy });
  },
  appVersion: () => getAppVersion(),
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
