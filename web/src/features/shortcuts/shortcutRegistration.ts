/**
 * Registers a scope's shortcuts with the host and reports one status per
 * action. The show/hide action is the window's recovery shortcut and is owned
 * by the host itself, so it goes through `configure_main_window_shortcut`;
 * every other action goes through the global-shortcut plugin.
 *
 * Nothing here throws: every failure becomes a status the settings dialog can
 * show.
 */
import { detectPlatform, isDesktopShell } from "@/platform/host";
import { configureMainWindowShortcut } from "@/platform/shortcuts";
import { mergeShortcutConfig, getShortcut } from "./shortcutConfig";
import {
  SHORTCUT_ACTIONS,
  SHORTCUT_DEFINITIONS,
  isShortcutSupported,
  type ShortcutAction,
  type ShortcutConfig,
  type ShortcutPlatform,
  type ShortcutScope,
} from "./shortcutDefinitions";
import { isGlobalShortcutRegistered, registerGlobalShortcut, unregisterGlobalShortcut } from "./globalShortcut";
import { isValidShortcut, normalizeShortcut } from "./shortcutText";

export const SHORTCUT_STATUS_CHANGED_EVENT = "shortcut-status-changed";
const TOGGLE_ACTION: ShortcutAction = "toggleMainWindow";

export type ShortcutState = "inactive" | "unsupported" | "invalid" | "duplicate" | "registered" | "occupied";

export interface ShortcutStatus {
  action: ShortcutAction;
  shortcut: string;
  scope: ShortcutScope;
  state: ShortcutState;
  error: string;
}

export type ShortcutStatuses = Partial<Record<ShortcutAction, ShortcutStatus>>;
export type ShortcutHandler = () => void | Promise<void>;
export type ShortcutHandlers = Partial<Record<ShortcutAction, ShortcutHandler>>;

export interface ShortcutStatusChangedDetail {
  scope: ShortcutScope;
  statuses: ShortcutStatuses;
}

export interface RegisterShortcutScopeOptions {
  scope: ShortcutScope;
  config: Partial<ShortcutConfig> | null | undefined;
  handlers: ShortcutHandlers;
  active?: boolean;
  isDesktop?: boolean;
  platform?: ShortcutPlatform;
}

interface ScopeState {
  /** Accelerators this module holds, by action. */
  registered: Map<ShortcutAction, string>;
  /** Handlers a press calls; looked up at press time so re-registration can swap them. */
  live: Map<ShortcutAction, ShortcutHandler>;
  /** Accelerators of the last registration, for the statuses of an unregistration. */
  lastShortcuts: Map<ShortcutAction, string>;
  queue: Promise<unknown>;
}

const scopes: Record<ShortcutScope, ScopeState> = {
  global: newScopeState(),
  interview: newScopeState(),
};

function newScopeState(): ScopeState {
  return { registered: new Map(), live: new Map(), lastShortcuts: new Map(), queue: Promise.resolve() };
}

function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  return String(error);
}

/** Runs calls for one scope strictly one after another, whatever each one's outcome. */
function enqueue<T>(scope: ShortcutScope, work: () => Promise<T>): Promise<T> {
  const state = scopes[scope];
  const run = state.queue.then(work, work);
  state.queue = run.catch(() => undefined);
  return run;
}

function publish(scope: ShortcutScope, statuses: ShortcutStatuses): ShortcutStatuses {
  try {
    window.dispatchEvent(
      new CustomEvent<ShortcutStatusChangedDetail>(SHORTCUT_STATUS_CHANGED_EVENT, { detail: { scope, statuses } }),
    );
  } catch (error) {
    console.error("A shortcut status listener failed:", error);
  }
  return statuses;
}

/**
 * Handled actions of the scope collide with each other as usual. The recovery
 * shortcut is stricter: it yields to any action using its combination, in
 * either scope and whether or not that action is handled, so two owners never
 * fight over the one key that brings the window back.
 */
function scopeDuplicates(
  config: ShortcutConfig,
  scope: ShortcutScope,
  handlers: ShortcutHandlers,
  platform: ShortcutPlatform,
): Set<ShortcutAction> {
  const duplicates = new Set<ShortcutAction>();
  const firstOwner = new Map<string, ShortcutAction>();
  for (const { action, scope: actionScope } of SHORTCUT_DEFINITIONS) {
    if (actionScope !== scope || action === TOGGLE_ACTION || !handlers[action]) continue;
    const accelerator = normalizeShortcut(getShortcut(config, action, platform));
    if (!accelerator) continue;
    const owner = firstOwner.get(accelerator);
    if (owner === undefined) firstOwner.set(accelerator, action);
    else duplicates.add(owner).add(action);
  }
  const toggle = normalizeShortcut(getShortcut(config, TOGGLE_ACTION, platform));
  if (
    toggle &&
    SHORTCUT_ACTIONS.some(
      (action) => action !== TOGGLE_ACTION && normalizeShortcut(getShortcut(config, action, platform)) === toggle,
    )
  ) {
    duplicates.add(TOGGLE_ACTION);
  }
  return duplicates;
}

async function release(action: ShortcutAction, accelerator: string): Promise<void> {
  try {
    if (action === TOGGLE_ACTION) {
      await configureMainWindowShortcut(null);
    } else if (await isGlobalShortcutRegistered(accelerator)) {
      await unregisterGlobalShortcut(accelerator);
    }
  } catch (error) {
    console.warn(`Failed to unregister the shortcut ${accelerator}:`, error);
  }
}

async function registerScope(options: RegisterShortcutScopeOptions): Promise<ShortcutStatuses> {
  const { scope, handlers } = options;
  const active = options.active ?? true;
  const isDesktop = options.isDesktop ?? isDesktopShell();
  const platform = options.platform ?? detectPlatform();
  const state = scopes[scope];
  const config = mergeShortcutConfig(options.config, platform);
  const duplicates = scopeDuplicates(config, scope, handlers, platform);
  const statuses: ShortcutStatuses = {};

  for (const definition of SHORTCUT_DEFINITIONS) {
    if (definition.scope !== scope) continue;
    const { action } = definition;
    const shortcut = getShortcut(config, action, platform);
    const handler = handlers[action];
    const supported = isShortcutSupported(definition, isDesktop, platform);
    const valid = isValidShortcut(shortcut);
    const duplicate = duplicates.has(action);
    const status = (next: ShortcutState, error = ""): ShortcutStatus =>
      (statuses[action] = { action, shortcut, scope, state: next, error });
    state.lastShortcuts.set(action, shortcut);
    state.live.delete(action);

    const held = state.registered.get(action);
    if (held !== undefined && (held !== shortcut || !active || !handler || !supported || !valid || duplicate)) {
      await release(action, held);
      state.registered.delete(action);
    }

    if (!active || !handler) {
      status("inactive");
      continue;
    }
    if (!supported) {
      status("unsupported");
      continue;
    }
    if (!valid) {
      status("invalid");
      continue;
    }
    if (duplicate) {
      status("duplicate");
      continue;
    }

    state.live.set(action, handler);
    if (state.registered.get(action) === shortcut) {
      status("registered");
      continue;
    }

    try {
      if (action === TOGGLE_ACTION) {
        await configureMainWindowShortcut(shortcut);
      } else {
        if (scopes.global.registered.get(TOGGLE_ACTION) === shortcut) {
          // Taking it from the host would leave the window without its way back.
          state.live.delete(action);
          status("occupied");
          continue;
        }
        if (await isGlobalShortcutRegistered(shortcut)) await unregisterGlobalShortcut(shortcut);
        await registerGlobalShortcut(shortcut, (event) => {
          if (event.state !== undefined && event.state !== "Pressed") return;
          const live = state.live.get(action);
          if (!live) return;
          Promise.resolve()
            .then(live)
            .catch((error: unknown) => console.error(`Shortcut handler for ${action} failed:`, error));
        });
      }
      state.registered.set(action, shortcut);
      status("registered");
    } catch (error) {
      state.registered.delete(action);
      state.live.delete(action);
      status("occupied", errorMessage(error));
    }
  }

  return publish(scope, statuses);
}

async function unregisterScope(scope: ShortcutScope): Promise<ShortcutStatuses> {
  const state = scopes[scope];
  const statuses: ShortcutStatuses = {};
  for (const definition of SHORTCUT_DEFINITIONS) {
    if (definition.scope !== scope) continue;
    const { action } = definition;
    state.live.delete(action);
    const held = state.registered.get(action);
    if (held !== undefined) {
      await release(action, held);
      state.registered.delete(action);
    }
    statuses[action] = {
      action,
      shortcut: held ?? state.lastShortcuts.get(action) ?? "",
      scope,
      state: "inactive",
      error: "",
    };
  }
  return publish(scope, statuses);
}

export function registerShortcutScope(options: RegisterShortcutScopeOptions): Promise<ShortcutStatuses> {
  return enqueue(options.scope, () => registerScope(options));
}

export function unregisterShortcutScope(scope: ShortcutScope): Promise<ShortcutStatuses> {
  return enqueue(scope, () => unregisterScope(scope));
}
