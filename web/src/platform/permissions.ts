/**
 * What the computer lets the host capture: the system privacy permissions
 * (answered by the host's permissions plugin; this host grants them all) and
 * the combined report the page reads on Windows.
 */
import { invoke } from "./host";

export const SYSTEM_PERMISSIONS = [
  "accessibility",
  "camera",
  "full_disk_access",
  "input_monitoring",
  "microphone",
  "screen_recording",
] as const;

export type SystemPermission = (typeof SYSTEM_PERMISSIONS)[number];

export interface WindowsPreflightCheck {
  available: boolean;
  message: string | null;
}

export interface WindowsPreflightStatus {
  platform: string;
  isElevated: boolean;
  elevationMessage: string;
  systemAudio: WindowsPreflightCheck;
  microphone: WindowsPreflightCheck;
  screenshot: WindowsPreflightCheck;
  mouseHook: WindowsPreflightCheck;
}

export async function checkPermission(permission: SystemPermission): Promise<boolean> {
  return (await invoke<boolean>(`plugin:macos-permissions|check_${permission}_permission`)) === true;
}

/** Asks the system for the permission; resolves with whether it is granted now. */
export async function requestPermission(permission: SystemPermission): Promise<boolean> {
  return (await invoke<boolean>(`plugin:macos-permissions|request_${permission}_permission`)) === true;
}

export function getWindowsPreflightStatus(): Promise<WindowsPreflightStatus> {
  return invoke<WindowsPreflightStatus>("get_windows_preflight_status");
}
