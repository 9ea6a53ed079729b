/**
 * The host's window: the application's window commands and the window plugin
 * calls the page uses.
 *
 * Window chrome does not exist in a browser, so the plugin calls resolve
 * without doing anything there; the application commands reject there like
 * every other host call, and their callers decide what a browser means.
 */
import { invoke, isDesktopShell, listen, type UnlistenFn } from "./host";

export const WINDOW_RESIZED_EVENT = "window-resized";
export const WINDOW_CONTENT_PROTECTION_STATUS_EVENT = "window-content-protection-status-changed";

export type NativeWindowTheme = "light" | "dark" | null;

export interface WindowSize {
  width: number;
  height: number;
}

/** What the host reports about keeping the window out of screen capture. */
export interface WindowContentProtectionStatus {
  desired: boolean;
  effective: boolean;
  supported: boolean;
  reason: string | null;
}

// ---------------------------------------------------------------------------
// Application commands

export async function moveWindowBy(dx: number, dy: number): Promise<void> {
  await invoke<null>("move_window_by", { dx, dy });
}

export async function setDockIconVisible(visible: boolean): Promise<void> {
  await invoke<null>("set_dock_icon_visible", { visible });
}

export async function setWindowSkipTaskbar(enabled: boolean): Promise<void> {
  await invoke<null>("set_window_skip_taskbar", { enabled });
}

/** Changes nothing on this host (it has no tray); the taskbar switch still reports its value. */
export async function setTrayVisible(visible: boolean): Promise<void> {
  await invoke<null>("set_tray_visible", { visible });
}

export async function setWindowAlwaysOnTop(enabled: boolean): Promise<void> {
  await invoke<null>("set_window_always_on_top", { enabled });
}

export function getWindowIsAlwaysOnTop(): Promise<boolean> {
  return invoke<boolean>("get_window_is_always_on_top");
}

export async function setWindowIgnoreCursorEvents(enabled: boolean): Promise<void> {
  await invoke<null>("set_window_ignore_cursor_events", { enabled });
}

/**
 * Resolves with the host's answer as it came: callers check its shape before
 * they trust it.
 */
export function setWindowContentProtected(enabled: boolean): Promise<unknown> {
  return invoke<unknown>("set_window_content_protected", { enabled });
}

/** As `setWindowContentProtected`, the answer is unchecked. */
export function getWindowContentProtectionStatus(): Promise<unknown> {
  return invoke<unknown>("get_window_content_protection_status");
}

/** The payload is passed on unchecked, as the host sent it. */
export function onWindowContentProtectionStatusChanged(handler: (payload: unknown) => void): Promise<UnlistenFn> {
  return listen<unknown>(WINDOW_CONTENT_PROTECTION_STATUS_EVENT, handler);
}

// ---------------------------------------------------------------------------
// Window plugin

export async function startDragging(): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke<null>("plugin:window|start_dragging");
}

export async function isMaximized(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  return (await invoke<boolean>("plugin:window|is_maximized")) === true;
}

export async function onResized(handler: (size: WindowSize) => void): Promise<UnlistenFn> {
  if (!isDesktopShell()) return () => undefined;
  return listen<WindowSize>(WINDOW_RESIZED_EVENT, handler);
}

export async function setNativeWindowTheme(theme: NativeWindowTheme): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke<null>("plugin:window|set_theme", { theme });
}

// The page-drawn title bar of the Windows app (its window has no frame of its own).

export async function minimizeWindow(): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke<null>("plugin:window|minimize");
}

export async function toggleMaximizeWindow(): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke<null>("plugin:window|internal_toggle_maximize");
}

/** The host hides the window rather than closing it. */
export async function closeWindow(): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke<null>("plugin:window|close");
}
