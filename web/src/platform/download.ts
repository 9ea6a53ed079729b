/**
 * Saving a file the page made (a template, a poster, an export) as a download. In the desktop host
 * the link's click is handled by the host, which reports whether the file was written; a browser
 * saves it by itself and tells the page nothing.
 */
import { isDesktopShell } from "@/platform/host";
import { onDownloadFailed, onDownloadFinished } from "@/platform/app";

export type SavedDownload =
  /** The host wrote the whole file here. */
  | { where: "host"; fileName: string; path: string }
  /** Handed to the browser, which shows its own download notice. */
  | { where: "browser"; fileName: string };

export class DownloadFailedError extends Error {
  constructor(readonly fileName: string, reason: string) {
    super(reason);
    this.name = "DownloadFailedError";
  }
}

/** How long the host may take to write a file before the page gives up waiting for it. */
export const HOST_DOWNLOAD_TIMEOUT_MS = 60_000;

function clickLink(url: string, fileName: string) {
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
}

/**
 * Saves `blob` under `fileName`. In the host it resolves only once the file is written and rejects
 * with the host's reason (a `DownloadFailedError`) when it could not be; in a browser it resolves
 * when the download was handed over.
 */
export async function saveBlobAsDownload(
  blob: Blob,
  fileName: string,
  { timeoutMs = HOST_DOWNLOAD_TIMEOUT_MS }: { timeoutMs?: number } = {},
): Promise<SavedDownload> {
  const url = URL.createObjectURL(blob);
  // Revoked later, not at once: the download may still be reading the blob after click() returns.
  const revoke = () => setTimeout(() => URL.revokeObjectURL(url), 60_000);
  if (!isDesktopShell()) {
    clickLink(url, fileName);
    revoke();
    return { where: "browser", fileName };
  }

  let resolveOutcome!: (saved: SavedDownload) => void;
  let rejectOutcome!: (error: Error) => void;
  const outcome = new Promise<SavedDownload>((resolve, reject) => {
    resolveOutcome = resolve;
    rejectOutcome = reject;
  });
  let stops: Array<() => void> = [];
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    // Listening starts before the click so that a quick outcome cannot be missed; the link's
    // address tells this download's outcome from another one running at the same time.
    stops = await Promise.all([
      onDownloadFinished((event) => {
        if (event.url === url) resolveOutcome({ where: "host", fileName: event.fileName, path: event.path });
      }),
      onDownloadFailed((event) => {
        if (event.url === url) rejectOutcome(new DownloadFailedError(event.fileName || fileName, event.error));
      }),
    ]);
    clickLink(url, fileName);
    timer = setTimeout(
      () => rejectOutcome(new DownloadFailedError(fileName, "The download did not finish in time")),
      timeoutMs,
    );
    return await outcome;
  } finally {
    clearTimeout(timer);
    for (const stop of stops) stop();
    revoke();
  }
}
