/**
 * The host's update channel as a handle: check once, then download and install the update it
 * found with progress, or release it. Only inside the desktop host.
 */
import {
  checkForUpdate,
  closeUpdate,
  downloadAndInstallUpdate,
  onUpdateDownload,
  restartApp,
  type UpdateDownloadEvent,
} from "@/platform/app";
import type { DownloadEvent } from "./updateProgress";

export const UPDATE_CHECK_DELAY_MS = 3000;
export const UPDATE_CHECK_TIMEOUT_MS = 15000;
export const UPDATE_INSTALL_TIMEOUT_MS = 120000;

export interface UpdateHandle {
  version: string;
  /** The release notes; may be empty. */
  body: string;
  close(): Promise<void>;
  downloadAndInstall(onEvent: (event: DownloadEvent) => void, options: { timeout: number }): Promise<void>;
}

export async function checkForAppUpdate(): Promise<UpdateHandle | null> {
  const info = await checkForUpdate({ timeout: UPDATE_CHECK_TIMEOUT_MS, headers: { "Cache-Control": "no-cache" } });
  if (!info) return null;
  const rid = info.rid;
  return {
    version: info.version,
    body: info.body ?? "",
    close: () => closeUpdate(rid),
    async downloadAndInstall(onEvent, { timeout }) {
      const unlisten = await onUpdateDownload((event: UpdateDownloadEvent) => {
        if (event.rid === rid) onEvent(event as DownloadEvent);
      });
      try {
        await downloadAndInstallUpdate({ rid, timeout });
      } finally {
        unlisten();
      }
    },
  };
}

export { restartApp };
