/**
 * Where the page runs: inside the desktop host (and on which system) or in a browser, and
 * whether the phone layout applies. Every desktop-only path asks these, never the host global.
 */
import { isDesktopShell } from "@/platform/host";

export { isDesktopShell };

/** Below this width, outside the host, the phone layout applies. */
export const PHONE_MEDIA_QUERY = "(max-width: 767px)";

function platformText(): string {
  if (typeof navigator === "undefined" || !navigator) return "";
  return String(navigator.platform ?? "").toLowerCase();
}

function userAgentText(): string {
  if (typeof navigator === "undefined" || !navigator) return "";
  return String(navigator.userAgent ?? "").toLowerCase();
}

export function isMacDesktopShell(): boolean {
  return isDesktopShell() && platformText().includes("mac");
}

export function isWindowsDesktopShell(): boolean {
  return isDesktopShell() && (platformText().includes("win") || userAgentText().includes("windows"));
}

export function isLinuxDesktopShell(): boolean {
  return isDesktopShell() && !isMacDesktopShell() && !isWindowsDesktopShell() && platformText().includes("linux");
}

/**
 * The desktop host with the system's own window frame, where the page lets the user drag the
 * window by its header: macOS, and Linux, which follows the macOS desktop paths.
 */
export function usesMacDesktopPaths(): boolean {
  return isMacDesktopShell() || isLinuxDesktopShell();
}

export function isMobileWeb(): boolean {
  if (isDesktopShell()) return false;
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return false;
  return window.matchMedia(PHONE_MEDIA_QUERY).matches;
}
