/**
 * Page side of the desktop host bridge.
 *
 * Inside the desktop host a script injected before any page script defines
 * `window.__BREVANTO__`; of the page's own code only this file touches it. It carries the
 * call and event mechanics; the typed calls of each native area live beside it
 * (window, audio, screenshot, shortcuts, auth, app, permissions), and the rest
 * of the page calls those rather than `invoke`.
 */

export type HostEventHandler = (event: string, payload: unknown) => void;

export interface HostBridge {
  /** Resolves with the command's JSON result; rejects with the host's error text. */
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Receives every event the host delivers to this page; returns a remover. */
  onEvent(handler: HostEventHandler): () => void;
  readonly platform: string;
  /** The desktop's interface font family as the Linux host resolved it ("" when there is none). */
  readonly uiFont?: string;
}

declare global {
  interface Window {
    __BREVANTO__?: HostBridge;
  }
}

export type UnlistenFn = () => void;
export type DetectedPlatform = "macos" | "windows" | "linux" | "unknown";

/** Raised when a host-only call is made in an ordinary browser. */
export class HostUnavailableError extends Error {
  readonly command: string;

  constructor(command: string) {
    super(`Desktop host is not available: cannot call ${command} in a browser`);
    this.name = "HostUnavailableError";
    this.command = command;
  }
}

function getBridge(): HostBridge | null {
  if (typeof window === "undefined") return null;
  const bridge = window.__BREVANTO__;
  if (!bridge || typeof bridge.invoke !== "function" || typeof bridge.onEvent !== "function") {
    return null;
  }
  return bridge;
}

export function isDesktopShell(): boolean {
  return getBridge() !== null;
}

/** The interface font family the host named, or null (older host, none resolved, not in the host). */
export function hostUiFont(): string | null {
  const font = typeof window === "undefined" ? undefined : window.__BREVANTO__?.uiFont;
  return typeof font === "string" && font.trim() !== "" ? font : null;
}

/**
 * Calls a host command. The rejection value is passed on exactly as the host
 * gave it (its error text), because callers compare and show those texts.
 */
export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = getBridge();
  if (!bridge) return Promise.reject(new HostUnavailableError(cmd));
  return bridge.invoke(cmd, args ?? {}) as Promise<T>;
}

// ---------------------------------------------------------------------------
// Events

interface EventSubscription {
  handlers: Set<(payload: unknown) => void>;
  /** Settles when the host has acknowledged "listen" for this name. */
  ready: Promise<void>;
}

let subscribedBridge: HostBridge | null = null;
let removeBridgeHandler: (() => void) | null = null;
const subscriptions = new Map<string, EventSubscription>();

function dispatch(event: string, payload: unknown): void {
  const subscription = subscriptions.get(event);
  if (!subscription) return;
  // A handler may unsubscribe (or subscribe others) while we iterate.
  for (const handler of [...subscription.handlers]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`Host event handler for "${event}" failed:`, error);
    }
  }
}

/**
 * One bridge-level handler fans events out to local listeners. Tests replace
 * the global between cases, so a different bridge object starts afresh.
 */
function attach(bridge: HostBridge): void {
  if (subscribedBridge === bridge) return;
  removeBridgeHandler?.();
  subscriptions.clear();
  subscribedBridge = bridge;
  removeBridgeHandler = bridge.onEvent(dispatch);
}

function release(bridge: HostBridge, event: string, subscription: EventSubscription): void {
  if (subscriptions.get(event) !== subscription || subscription.handlers.size > 0) return;
  subscriptions.delete(event);
  if (subscribedBridge !== bridge) return;
  bridge.invoke("plugin:event|unlisten", { event }).catch((error: unknown) => {
    console.warn(`Failed to stop listening to "${event}":`, error);
  });
}

/**
 * Subscribes to a host event. The host is asked to deliver a name only once,
 * however many parts of the page listen to it, and is told to stop when the
 * last of them goes away.
 */
export async function listen<T = unknown>(
  event: string,
  handler: (payload: T) => void,
): Promise<UnlistenFn> {
  const bridge = getBridge();
  if (!bridge) throw new HostUnavailableError("plugin:event|listen");
  attach(bridge);

  const local = (payload: unknown) => handler(payload as T);
  let subscription = subscriptions.get(event);
  if (!subscription) {
    const created: EventSubscription = {
      handlers: new Set(),
      ready: Promise.resolve(),
    };
    created.ready = bridge.invoke("plugin:event|listen", { event }).then(
      () => undefined,
      (error: unknown) => {
        // Forget the name so the next listen asks the host again.
        if (subscriptions.get(event) === created) subscriptions.delete(event);
        throw error;
      },
    );
    subscriptions.set(event, created);
    subscription = created;
  }
  subscription.handlers.add(local);

  try {
    await subscription.ready;
  } catch (error) {
    subscription.handlers.delete(local);
    throw error;
  }

  const active = subscription;
  let removed = false;
  return () => {
    if (removed) return;
    removed = true;
    active.handlers.delete(local);
    release(bridge, event, active);
  };
}

/** Sends an event through the host to every listener of this page. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke<null>("plugin:event|emit", { event, payload: payload ?? null });
}

export function detectPlatform(): DetectedPlatform {
  if (typeof navigator === "undefined" || !navigator) return "unknown";
  const platform = String(navigator.platform ?? "").toLowerCase();
  const userAgent = String(navigator.userAgent ?? "").toLowerCase();
  if (platform.includes("mac") || userAgent.includes("mac os")) return "macos";
  if (platform.includes("win") || userAgent.includes("windows")) return "windows";
  if (platform.includes("linux")) return "linux";
  return "unknown";
}
