/**
 * The update dialog's texts: fixed English texts, as every build of the program shows them. The
 * download page comes from the configuration, not the downloads feature, so the dialog (mounted at
 * the root) does not pull the download pages into the first script.
 */
import { getDesktopDownloadPageUrl as getDesktopDownloadUrl } from "@/config";

export const UPDATE_TEXTS = {
  noNotes: "No release notes available.",
  titleAvailable: "New version available",
  titleUpdating: "Updating app",
  iconAvailable: "Update available",
  iconUpdating: "Updating",
  available: "A new version is available:",
  keepWorking: "To keep the app working properly, please update now.",
  downloading: "Downloading the update. Please do not close the app...",
  restartsAutomatically: "The app will restart automatically after installation.",
  updateNow: "Update now",
  restartNow: "Restart now",
  later: "Later",
  installedToast: "Update installed. Restarting the app…",
  restartFailed: "The update is installed. Please quit and reopen Brevanto to finish.",
  quitAndReopen: "Please quit and reopen Brevanto to finish the update.",
} as const;

export const UPDATE_CHECK_TOAST_ID = "app-update-check";

export function installFailedText(downloadUrl = getDesktopDownloadUrl()): string {
  return `The update could not be installed. Check your connection and try again, or download it from ${downloadUrl}.`;
}

export function updatesUnavailableText(downloadUrl = getDesktopDownloadUrl()): string {
  return `Automatic updates are unavailable. Please download the latest version from ${downloadUrl}.`;
}
