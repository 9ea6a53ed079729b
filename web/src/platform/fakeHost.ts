/**
 * A stand-in for the desktop host's injected global, for tests that exercise
 * the desktop paths in jsdom. It answers like the real host: results as
 * JSON values, failures as error texts, unknown or unpermitted commands with
 * the access-control text, granted commands the host does not answer with
 * its "not found" text, and events only for names the page listens to. The
 * command names come from the host's own list (hostCommands.ts).
 */
import type { HostBridge, HostEventHandler } from "./host";
import { APP_COMMANDS, GRANTED_ONLY_COMMANDS, PLUGIN_COMMANDS } from "./hostCommands";

export type FakeCommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeHostCall {
  cmd: string;
  args: Record<string, unknown>;
}

export interface FakeHostOptions {
  /** Replace or add command handlers; a handler's throw becomes the rejection text. */
  handlers?: Record<string, FakeCommandHandler>;
  /** Extra command names the fake should permit with the default (recording) behaviour. */
  allow?: string[];
  /** Command names to refuse with the access-control text even if otherwise permitted. */
  deny?: string[];
  /** Initial keychain content for the token commands. */
  storedToken?: string | null;
  platform?: string;
  uiFont?: string;
}

export interface FakeHost {
  readonly bridge: HostBridge;
  readonly calls: FakeHostCall[];
  /** Calls of one command, in order. */
  callsOf(cmd: string): FakeHostCall[];
  /** Delivers an event the way the host does: only while the page listens to its name. */
  deliver(event: string, payload?: unknown): boolean;
  isListening(event: string): boolean;
  setHandler(cmd: string, handler: FakeCommandHandler): void;
  /** The fake keychain item. */
  storedToken: string | null;
  reset(): void;
  uninstall(): void;
}

export { APP_COMMANDS, PLUGIN_COMMANDS } from "./hostCommands";

function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

function requireKey(cmd: string, args: Record<string, unknown>, key: string): unknown {
  if (!(key in args) || args[key] === undefined) {
    const name = cmd.includes("|") ? cmd.slice(cmd.indexOf("|") + 1) : cmd;
    throw `invalid args \`${key}\` for command \`${name}\`: command ${name} missing required key ${key}`;
  }
  return args[key];
}

export function installFakeHost(options: FakeHostOptions = {}): FakeHost {
  const calls: FakeHostCall[] = [];
  const listening = new Set<string>();
  const eventHandlers = new Set<HostEventHandler>();
  const registeredShortcuts = new Set<string>();
  const handlers = new Map<string, FakeCommandHandler>();
  const permitted = new Set<string>([
    ...APP_COMMANDS,
    ...PLUGIN_COMMANDS,
    ...GRANTED_ONLY_COMMANDS,
    ...(options.allow ?? []),
  ]);
  const unanswered = new Set<string>(GRANTED_ONLY_COMMANDS);
  for (const name of options.deny ?? []) permitted.delete(name);

  const fake: FakeHost = {
    bridge: undefined as unknown as HostBridge,
    calls,
    callsOf: (cmd) => calls.filter((call) => call.cmd === cmd),
    deliver,
    isListening: (event) => listening.has(event),
    setHandler: (cmd, handler) => {
      handlers.set(cmd, handler);
    },
    storedToken: options.storedToken ?? null,
    reset: () => {
      calls.length = 0;
    },
    uninstall: () => {
      eventHandlers.clear();
      listening.clear();
      if (window.__BREVANTO__ === bridge) delete window.__BREVANTO__;
    },
  };

  function deliver(event: string, payload: unknown = null): boolean {
    if (!listening.has(event)) return false;
    for (const handler of [...eventHandlers]) handler(event, payload);
    return true;
  }

  const defaults: Record<string, FakeCommandHandler> = {
    "plugin:event|listen": (args) => {
      listening.add(String(requireKey("plugin:event|listen", args, "event")));
      return null;
    },
    "plugin:event|unlisten": (args) => {
      listening.delete(String(requireKey("plugin:event|unlisten", args, "event")));
      return null;
    },
    "plugin:event|emit": (args) => {
      const event = String(requireKey("plugin:event|emit", args, "event"));
      // The host answers the call, then delivers: listeners run after the caller resumes.
      const payload = args.payload ?? null;
      queueMicrotask(() => deliver(event, payload));
      return null;
    },
    "plugin:app|version": () => "1.2.9",
    "plugin:app|name": () => "Brevanto",
    "plugin:app|identifier": () => "com.brevanto.app",
    "plugin:window|is_maximized": () => false,
    "plugin:global-shortcut|register": (args) => {
      for (const shortcut of requireKey("plugin:global-shortcut|register", args, "shortcuts") as string[]) {
        if (registeredShortcuts.has(shortcut)) throw `Shortcut ${shortcut} is already registered`;
        registeredShortcuts.add(shortcut);
      }
      return null;
    },
    "plugin:global-shortcut|unregister": (args) => {
      for (const shortcut of requireKey("plugin:global-shortcut|unregister", args, "shortcuts") as string[]) {
        registeredShortcuts.delete(shortcut);
      }
      return null;
    },
    "plugin:global-shortcut|is_registered": (args) =>
      registeredShortcuts.has(String(requireKey("plugin:global-shortcut|is_registered", args, "shortcut"))),
    read_auth_token: () => fake.storedToken,
    store_auth_token: (args) => {
      const token = requireKey("store_auth_token", args, "token");
      if (typeof token !== "string") {
        throw "invalid args `token` for command `store_auth_token`: invalid type: expected a string";
      }
      fake.storedToken = token;
      return null;
    },
    clear_auth_token: () => {
      fake.storedToken = null;
      return null;
    },
  };
  for (const name of PLUGIN_COMMANDS) {
    if (name.startsWith("plugin:macos-permissions|")) defaults[name] = () => true;
  }
  for (const [name, handler] of Object.entries(options.handlers ?? {})) handlers.set(name, handler);

  const bridge: HostBridge = Object.freeze({
    platform: options.platform ?? "linux",
    ...(options.uiFont === undefined ? {} : { uiFont: options.uiFont }),
    invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown> {
      const callArgs = args ?? {};
      calls.push({ cmd, args: callArgs });
      if (!permitted.has(cmd)) return Promise.reject(`Command ${cmd} not allowed by ACL`);
      const handler = handlers.get(cmd) ?? defaults[cmd];
      if (!handler && unanswered.has(cmd)) return Promise.reject(`Command ${cmd} not found`);
      try {
        const result = handler ? handler(callArgs) : null;
        return Promise.resolve(result).then(
          (value) => (value === undefined ? null : value),
          (error: unknown) => Promise.reject(errorText(error)),
        );
      } catch (error) {
        return Promise.reject(errorText(error));
      }
    },
    onEvent(handler: HostEventHandler): () => void {
      eventHandlers.add(handler);
      return () => {
        eventHandlers.delete(handler);
      };
    },
  });
  (fake as { bridge: HostBridge }).bridge = bridge;

  // Like the real global it cannot be reassigned by page code; it stays
  // configurable only so a test can remove it again.
  Object.defineProperty(window, "__BREVANTO__", {
    value: bridge,
    writable: false,
    enumerable: false,
    configurable: true,
  });
  return fake;
}
