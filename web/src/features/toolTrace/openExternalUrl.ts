/**
 * Opens a web address outside the app. In the desktop host the system opener takes it; when the
 * opener refuses, nothing is loaded in the app's own window (an outside site there would run next to
 * the user's session): the caller is told through `onRefused` instead.
 */
import { openUrl } from "@/platform/app";
import { isDesktopShell } from "@/platform/host";
import { isWebUrl } from "./labels";

export interface OpenExternalUrlOptions {
  isDesktopRuntime?: boolean;
  openWithShell?: (url: string) => Promise<void>;
  openWithWindow?: (url: string, target: string, features: string) => unknown;
  logError?: (message: string, error: unknown) => void;
  onRefused?: (url: string) => void;
}

/** True when the address was handed on (the host's answer arrives later); false for non-web addresses. */
export function openExternalUrl(rawUrl: string, options: OpenExternalUrlOptions = {}): boolean {
  const url = rawUrl.trim();
  if (!isWebUrl(url)) return false;
  const href = new URL(url).href;
  const isDesktop = options.isDesktopRuntime ?? isDesktopShell();
  if (isDesktop) {
    const openWithShell = options.openWithShell ?? openUrl;
    const logError = options.logError ?? ((message, error) => console.error(message, error));
    openWithShell(href).catch((error: unknown) => {
      logError("opening the link failed", error);
      options.onRefused?.(href);
    });
    return true;
  }
  const openWithWindow = options.openWithWindow ?? ((u, target, features) => window.open(u, target, features));
  openWithWindow(href, "_blank", "noopener,noreferrer");
  return true;
}
