/**
 * The download's progress as the update dialog shows it, from the host's Started / Progress /
 * Finished events. A host whose chunks add up to more than it announced never shows more than 100 %.
 */
export interface UpdateProgress {
  downloaded: number;
  total: number;
  percentage: number;
}

export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished"; data?: unknown };

export const NO_PROGRESS: UpdateProgress = { downloaded: 0, total: 0, percentage: 0 };

function percentOf(downloaded: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(100, Math.max(0, Math.round((downloaded / total) * 100)));
}

export function applyDownloadEvent(progress: UpdateProgress, event: DownloadEvent): UpdateProgress {
  switch (event.event) {
    case "Started": {
      const length = event.data.contentLength;
      const total = typeof length === "number" && Number.isFinite(length) && length > 0 ? length : 0;
      return { downloaded: 0, total, percentage: 0 };
    }
    case "Progress": {
      const chunk = Number.isFinite(event.data.chunkLength) ? Math.max(0, event.data.chunkLength) : 0;
      const downloaded = progress.downloaded + chunk;
      return { downloaded, total: progress.total, percentage: percentOf(downloaded, progress.total) };
    }
    case "Finished":
      return { downloaded: progress.total, total: progress.total, percentage: 100 };
  }
}

const kb = (bytes: number) => Math.round(bytes / 1024);

/** "977 KB / 1953 KB (50%)". */
export function formatProgress(progress: UpdateProgress): string {
  return `${kb(progress.downloaded)} KB / ${kb(progress.total)} KB (${progress.percentage}%)`;
}
