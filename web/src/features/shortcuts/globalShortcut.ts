/**
 * The host's global-shortcut plugin as the page uses it. The host reports
 * every press and release of a page-registered accelerator as one event,
 * "global-shortcut", carrying the accelerator text exactly as it was
 * registered; one subscription fans those out to the handler of each text.
 */
import type { UnlistenFn } from "@/platform/host";
import {
  GLOBAL_SHORTCUT_EVENT,
  isGlobalShortcutRegistered,
  onGlobalShortcut,
  registerGlobalShortcuts,
  unregisterGlobalShortcuts,
  type GlobalShortcutState,
} from "@/platform/shortcuts";

export { GLOBAL_SHORTCUT_EVENT, isGlobalShortcutRegistered, type GlobalShortcutState };

export interface GlobalShortcutEvent {
  shortcut: string;
  state?: GlobalShortcutState;
}

export type GlobalShortcutHandler = (event: GlobalShortcutEvent) => void;

const handlers = new Map<string, GlobalShortcutHandler>();
let subscription: Promise<UnlistenFn> | null = null;

function dispatch(payload: unknown): void {
  if (typeof payload !== "object" || payload === null) return;
  const { shortcut, state } = payload as { shortcut?: unknown; state?: unknown };
  if (typeof shortcut !== "string") return;
  const handler = handlers.get(shortcut);
  if (!handler) return;
  handler({
    shortcut,
    state: state === "Pressed" || state === "Released" ? state : undefined,
  });
}

function ensureSubscribed(): Promise<UnlistenFn> {
  if (!subscription) {
    subscription = onGlobalShortcut(dispatch).catch((error: unknown) => {
      // Let the next registration ask again instead of failing forever.
      subscription = null;
      throw error;
    });
  }
  return subscription;
}

/** Rejects with the host's error text when the accelerator cannot be taken. */
export async function registerGlobalShortcut(shortcut: string, handler: GlobalShortcutHandler): Promise<void> {
  await ensureSubscribed();
  await registerGlobalShortcuts([shortcut]);
  handlers.set(shortcut, handler);
}

export async function unregisterGlobalShortcut(shortcut: string): Promise<void> {
  // Presses that still arrive for a released accelerator have nobody to go to.
  handlers.delete(shortcut);
  await unregisterGlobalShortcuts([shortcut]);
}
