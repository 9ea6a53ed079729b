import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "./fakeHost";
import { saveBlobAsDownload } from "./saveDownload";

let host: FakeHost | null = null;
let clicked: { href: string; download: string }[] = [];

beforeEach(() => {
  clicked = [];
  let serial = 0;
  // jsdom has no object URLs.
  Object.assign(URL, { createObjectURL: () => `blob:test/${++serial}`, revokeObjectURL: () => undefined });
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    clicked.push({ href: this.href, download: this.download });
  });
});

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const png = () => new Blob([new Uint8Array([137, 80, 78, 71])], { type: "image/png" });
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("saving a download in the host", () => {
  it("answers only once the host reports this link's file written", async () => {
    host = installFakeHost();
    let settled = false;
    const saving = saveBlobAsDownload(png(), "poster.png").finally(() => (settled = true));
    await flush();
    expect(clicked).toEqual([{ href: "blob:test/1", download: "poster.png" }]);
    // Another download's report is not this one's.
    host.deliver("download-finished", { fileName: "other.csv", path: "/d/other.csv", url: "blob:test/9" });
    await flush();
    expect(settled).toBe(false);
    host.deliver("download-finished", { fileName: "poster (1).png", path: "/d/poster (1).png", url: "blob:test/1" });
    await expect(saving).resolves.toEqual({ saved: true, fileName: "poster (1).png", path: "/d/poster (1).png" });
    expect(host.isListening("download-finished")).toBe(false);
  });

  it("reports the host's failure text", async () => {
    host = installFakeHost();
    const saving = saveBlobAsDownload(png(), "poster.png");
    await flush();
    host.deliver("download-failed", { fileName: "poster.png", error: "The download folder cannot be written", url: "blob:test/1" });
    await expect(saving).resolves.toEqual({ saved: false, error: "The download folder cannot be written" });
  });

  it("gives up when no report comes", async () => {
    host = installFakeHost();
    const saving = saveBlobAsDownload(png(), "poster.png", 50);
    await expect(saving).resolves.toMatchObject({ saved: false });
    expect(host.isListening("download-failed")).toBe(false);
  });
});

it("in a browser the click is the whole save", async () => {
  await expect(saveBlobAsDownload(png(), "poster.png")).resolves.toEqual({ saved: true, fileName: "poster.png" });
  expect(clicked).toEqual([{ href: "blob:test/1", download: "poster.png" }]);
});
