/**
 * The commands the desktop host grants the page, read from `hostCommands.json`,
 * which the host's own build writes from its dispatcher table and plugin
 * registrations (a native test fails when the two differ); the browser-test
 * fixture carries a copy written by the same tool:
 *   native/build/brevanto_host_commands --write
 */
import list from "./hostCommands.json";

export interface HostCommandList {
  /** The application's own commands, called by plain name. */
  app: string[];
  /** Commands answered by the host's plugins, by plugin name. */
  plugins: Record<string, string[]>;
  /** Granted, but the host answers a call with "Command … not found". */
  grantedOnly: Record<string, string[]>;
}

export const HOST_COMMAND_LIST: HostCommandList = list;

function pluginNames(byPlugin: Record<string, string[]>): string[] {
  return Object.entries(byPlugin).flatMap(([plugin, commands]) =>
    commands.map((command) => `plugin:${plugin}|${command}`),
  );
}

/** The application's own commands. */
export const APP_COMMANDS: readonly string[] = HOST_COMMAND_LIST.app;

/** The plugin commands the host answers. */
export const PLUGIN_COMMANDS: readonly string[] = pluginNames(HOST_COMMAND_LIST.plugins);

/** Granted plugin commands the host does not answer. */
export const GRANTED_ONLY_COMMANDS: readonly string[] = pluginNames(HOST_COMMAND_LIST.grantedOnly);
