import { isMacLikeHost } from "@/features/audio";
import { detectPlatform, invoke } from "@/platform/host";
import type { PermissionPort } from "./preStartChecker";
import type { ChecklistPlatform, WindowsPreflightStatus } from "./preStartChecklist";

/** Inside the host the Linux build follows the Mac checks (its permission answers are "granted"). */
export function checklistPlatform(): ChecklistPlatform {
  if (isMacLikeHost()) return "mac";
  return detectPlatform() === "windows" ? "windows" : "other";
}

export async function loadPermissions(): Promise<PermissionPort> {
  const { checkPermission, requestPermission } = await import("@/platform/permissions");
  return { check: checkPermission, request: requestPermission };
}

export function getWindowsPreflightStatus(): Promise<WindowsPreflightStatus> {
  return invoke<WindowsPreflightStatus>("get_windows_preflight_status");
}
