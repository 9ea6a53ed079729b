import { describe, expect, it } from "vitest";
import { applyDownloadEvent, formatProgress, NO_PROGRESS, type DownloadEvent } from "./updateProgress";

function run(events: DownloadEvent[]) {
  return events.reduce(applyDownloadEvent, NO_PROGRESS);
}

describe("update download progress", () => {
  it.each<[string, DownloadEvent[], string]>([
    [
      "half of a known size",
      [{ event: "Started", data: { contentLength: 2_000_000 } }, { event: "Progress", data: { chunkLength: 1_000_000 } }],
      "977 KB / 1953 KB (50%)",
    ],
    [
      "an unknown size stays at 0 % until it finishes",
      [{ event: "Started", data: { contentLength: null } }, { event: "Progress", data: { chunkLength: 5000 } }],
      "5 KB / 0 KB (0%)",
    ],
    [
      "an unknown size at the end",
      [{ event: "Started", data: {} }, { event: "Progress", data: { chunkLength: 5000 } }, { event: "Finished" }],
      "0 KB / 0 KB (100%)",
    ],
    [
      "more bytes than announced never passes 100 %",
      [{ event: "Started", data: { contentLength: 1024 } }, { event: "Progress", data: { chunkLength: 4096 } }],
      "4 KB / 1 KB (100%)",
    ],
    [
      "a second start begins again",
      [
        { event: "Started", data: { contentLength: 1024 } },
        { event: "Progress", data: { chunkLength: 512 } },
        { event: "Started", data: { contentLength: 2048 } },
      ],
      "0 KB / 2 KB (0%)",
    ],
  ])("%s", (_case, events, shown) => {
    expect(formatProgress(run(events))).toBe(shown);
  });
});
