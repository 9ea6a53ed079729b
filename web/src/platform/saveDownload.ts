/**
 * Saves a blob as a file the way a download link does, and tells whether it was written. In the
 * host the link becomes a WebKit download that the host saves and reports by event; the answer
 * waits for that report. A browser keeps its downloads to itself, so there the click is all
 * there is to know.
 */
import { onDownloadFailed, onDownloadFinished, type DownloadFinishedEvent } from "./app";
import { isDesktopShell } from "./host";

export type SaveOutcome = { saved: true; fileName: string; path?: string } | { saved: false; error: string };

/** A save dialog can stay open a while; past this the page stops waiting and says so. */
export const SAVE_REPORT_TIMEOUT_MS = 120_000;

function clickLink(url: string, fileName: string) {
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
}

export async function saveBlobAsDownload(blob: Blob, fileName: string, timeoutMs = SAVE_REPORT_TIMEOUT_MS): Promise<SaveOutcome> {
  const url = URL.createObjectURL(blob);
  // Revoked late: the download may still be reading the blob after the click returns.
  const revoke = () => setTimeout(() => URL.revokeObjectURL(url), 60_000);
  if (!isDesktopShell()) {
    clickLink(url, fileName);
    revoke();
    return { saved: true, fileName };
  }
  let settle: (outcome: SaveOutcome) => void = () => undefined;
  const outcome = new Promise<SaveOutcome>((resolve) => (settle = resolve));
  // Both listeners are in place before the click, so a quick report is not missed.
  const stops = await Promise.all([
    onDownloadFinished((event: DownloadFinishedEvent) => {
      if (event.url === url) settle({ saved: true, fileName: event.fileName, path: event.path });
    }),
    onDownloadFailed((event) => {
      if (event.url === url) settle({ saved: false, error: event.error });
    }),
  ]);
  const timer = setTimeout(() => settle({ saved: false, error: "The download did not finish" }), timeoutMs);
  try {
    clickLink(url, fileName);
    return await outcome;
  } finally {
    clearTimeout(timer);
    stops.forEach((stop) => stop());
    revoke();
  }
}
