/**
 * The host's privacy-permission plugin: whether the program may use the microphone, record the
 * screen and watch input through accessibility, and the requests that ask the user. Loaded on
 * first use by the pages that need it. Each check answers a boolean.
 */
import { invoke } from "./host";

export type HostPermission = "microphone" | "screen" | "accessibility";

const PLUGIN_NAMES: Record<HostPermission, string> = {
  microphone: "microphone",
  screen: "screen_recording",
  accessibility: "accessibility",
};

export async function checkPermission(permission: HostPermission): Promise<boolean> {
  return (await invoke<unknown>(`plugin:macos-permissions|check_${PLUGIN_NAMES[permission]}_permission`)) === true;
}

export async function requestPermission(permission: HostPermission): Promise<void> {
  await invoke<unknown>(`plugin:macos-permissions|request_${PLUGIN_NAMES[permission]}_permission`);
}
