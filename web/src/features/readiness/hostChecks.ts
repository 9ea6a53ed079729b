import { isMacLikeHost } from "@/features/audio";
import { detectPlatform } from "@/platform/host";
import type { PermissionPort } from "./preStartChecker";
import type { ChecklistPlatform, PermissionKind } from "./preStartChecklist";

/** Inside the host the Linux build follows the Mac checks (its permission answers are "granted"). */
export function checklistPlatform(): ChecklistPlatform {
  if (isMacLikeHost()) return "mac";
  return detectPlatform() === "windows" ? "windows" : "other";
}

const PLUGIN_PERMISSION = { microphone: "microphone", screen: "screen_recording", accessibility: "accessibility" } as const;

/** The permission calls are loaded on first use: a browser session never needs them. */
export async function loadPermissions(): Promise<PermissionPort> {
  const { checkPermission, requestPermission } = await import("@/platform/permissions");
  return {
    check: (kind: PermissionKind) => checkPermission(PLUGIN_PERMISSION[kind]),
    request: (kind: PermissionKind) => requestPermission(PLUGIN_PERMISSION[kind]),
  };
}

export async function getWindowsPreflightStatus() {
  const { getWindowsPreflightStatus: read } = await import("@/platform/permissions");
  return read();
}
