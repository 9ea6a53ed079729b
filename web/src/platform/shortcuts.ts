/**
 * The host's shortcuts: the window's own show/hide shortcut, which the host
 * keeps, and the global-shortcut plugin for every other accelerator. Presses
 * of plugin accelerators arrive as the "global-shortcut" event.
 */
import { invoke, listen, type UnlistenFn } from "./host";

export const GLOBAL_SHORTCUT_EVENT = "global-shortcut";

export type GlobalShortcutState = "Pressed" | "Released";

export interface GlobalShortcutPayload {
  shortcut: string;
  state: GlobalShortcutState;
}

export function isMainWindowShortcutReady(): Promise<boolean> {
  return invoke<boolean>("is_main_window_shortcut_ready");
}

/** `null` releases the shortcut. */
export async function configureMainWindowShortcut(shortcut: string | null): Promise<void> {
  await invoke<null>("configure_main_window_shortcut", { shortcut });
}

/** Rejects with the host's error text when an accelerator cannot be taken. */
export async function registerGlobalShortcuts(shortcuts: string[]): Promise<void> {
  await invoke<null>("plugin:global-shortcut|register", { shortcuts });
}

export async function unregisterGlobalShortcuts(shortcuts: string[]): Promise<void> {
  await invoke<null>("plugin:global-shortcut|unregister", { shortcuts });
}

export async function isGlobalShortcutRegistered(shortcut: string): Promise<boolean> {
  return (await invoke<boolean>("plugin:global-shortcut|is_registered", { shortcut })) === true;
}

/** The payload is passed on unchecked, as the host sent it. */
export function onGlobalShortcut(handler: (payload: unknown) => void): Promise<UnlistenFn> {
  return listen<unknown>(GLOBAL_SHORTCUT_EVENT, handler);
}
