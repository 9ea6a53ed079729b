import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "./fakeHost";
import { DownloadFailedError, saveBlobAsDownload } from "./download";

let host: FakeHost | null = null;
const clicked: Array<{ href: string; download: string }> = [];

function watchClicks() {
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    clicked.push({ href: this.href, download: this.download });
  });
}

let made = 0;
beforeEach(() => {
  // The test environment has no blob store: each blob gets an address of its own.
  Object.assign(URL, { createObjectURL: vi.fn(() => `blob:test/${++made}`), revokeObjectURL: vi.fn() });
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  host?.uninstall();
  host = null;
  clicked.length = 0;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("saveBlobAsDownload", () => {
  it("in a browser hands the link over at once", async () => {
    watchClicks();
    const saved = await saveBlobAsDownload(new Blob(["a,b"]), "knowledge_qa_template.csv");
    expect(saved).toEqual({ where: "browser", fileName: "knowledge_qa_template.csv" });
    expect(clicked).toEqual([{ href: expect.stringMatching(/^blob:/), download: "knowledge_qa_template.csv" }]);
  });

  it("in the host waits for its own link's outcome and ignores another download's", async () => {
    host = installFakeHost();
    watchClicks();
    let settled = false;
    const saving = saveBlobAsDownload(new Blob(["a,b"]), "t.csv").finally(() => (settled = true));
    await flush();
    const { href } = clicked[0];
    host.deliver("download-finished", { fileName: "other.csv", path: "/home/u/Downloads/other.csv", url: "blob:other" });
    await flush();
    expect(settled).toBe(false);
    host.deliver("download-finished", { fileName: "t (1).csv", path: "/home/u/Downloads/t (1).csv", url: href });
    await expect(saving).resolves.toEqual({ where: "host", fileName: "t (1).csv", path: "/home/u/Downloads/t (1).csv" });
  });

  it("in the host rejects with the host's reason, and when no outcome comes in time", async () => {
    host = installFakeHost();
    watchClicks();
    const failing = saveBlobAsDownload(new Blob(["x"]), "t.xlsx");
    await flush();
    host.deliver("download-failed", { fileName: "t.xlsx", error: "The download folder cannot be written", url: clicked[0].href });
    await expect(failing).rejects.toEqual(new DownloadFailedError("t.xlsx", "The download folder cannot be written"));

    vi.useFakeTimers();
    const silent = saveBlobAsDownload(new Blob(["x"]), "t.xlsx", { timeoutMs: 1000 });
    const outcome = expect(silent).rejects.toThrow(/did not finish in time/);
    await vi.advanceTimersByTimeAsync(1000);
    await outcome;
  });
});
