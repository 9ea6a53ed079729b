import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { startAutoScreenshotCapture, stopAutoScreenshotCapture } from "./autoScreenshotCapture";
import { getMultiImageSubmitState } from "./multiImageSubmitState";
import { SCREENSHOT_UPLOAD_TIMEOUT_MS, UPLOAD_NOT_CONFIRMED, uploadScreenshot } from "./screenshotUpload";
import { buildCreateWrittenTestBody, writtenTestSessionTarget } from "./startWrittenTestForm";

describe("getMultiImageSubmitState", () => {
  it.each([
    [3, 1, "uploading", false],
    [0, 0, "empty", false],
    [2, -1, "ready", true],
    [Number.NaN, 0, "empty", false],
    [1.9, 0.5, "ready", true],
    [4, Number.POSITIVE_INFINITY, "ready", true],
  ])("%s images, %s uploading: %s", (imageCount, uploadingCount, type, canSubmit) => {
    expect(getMultiImageSubmitState({ imageCount, uploadingCount })).toEqual({ type, canSubmit });
  });
});

describe("automatic capture commands", () => {
  let host: FakeHost | null = null;
  afterEach(() => {
    host?.uninstall();
    host = null;
  });

  it.each([
    [7.4, 10],
    [45.5, 46],
    [Number.POSITIVE_INFINITY, 30],
    [600, 60],
  ])("an interval of %s s reaches the host as %s", async (interval, sent) => {
    host = installFakeHost();
    await startAutoScreenshotCapture(interval);
    expect(host.callsOf("start_auto_screenshot_capture").map((call) => call.args)).toEqual([{ intervalSeconds: sent }]);
  });

  it("passes the host's error text on", async () => {
    host = installFakeHost({
      handlers: {
        stop_auto_screenshot_capture: () => {
          throw "无法锁定自动截图状态";
        },
      },
    });
    await expect(stopAutoScreenshotCapture()).rejects.toBe("无法锁定自动截图状态");
  });
});

describe("uploadScreenshot", () => {
  const jpeg = new Blob([new Uint8Array([0xff, 0xd8, 0xff, 0xd9])], { type: "image/jpeg" });

  it("sends one part named file as screenshot.jpg with the time-out and signal, and returns the address", async () => {
    const signal = new AbortController().signal;
    const post = vi.fn(async (form: FormData, client: unknown) => {
      void client;
      const file = form.get("file") as File;
      expect([...form.keys()]).toEqual(["file"]);
      expect(file.name).toBe("screenshot.jpg");
      expect(file.size).toBe(4);
      return { image_url: "http://127.0.0.1:8002/uploads/screenshots/abc.jpg" };
    });
    await expect(uploadScreenshot(jpeg, signal, post)).resolves.toBe("http://127.0.0.1:8002/uploads/screenshots/abc.jpg");
    expect(post).toHaveBeenCalledWith(expect.any(FormData), { signal, timeout: SCREENSHOT_UPLOAD_TIMEOUT_MS });
  });

  it.each([
    ["no address", {}],
    ["an empty address", { image_url: "" }],
    ["a number", { image_url: 12 }],
    ["a script address", { image_url: "javascript:alert(1)" }],
    ["a data address", { image_url: "data:image/jpeg;base64,AAAA" }],
    ["a relative path", { image_url: "/uploads/a.jpg" }],
    ["no body", null],
  ])("a reply with %s is not a confirmed upload", async (_case, reply) => {
    await expect(uploadScreenshot(jpeg, undefined, async () => reply)).rejects.toThrow(UPLOAD_NOT_CONFIRMED);
  });

  it("an aborted signal rejects with its reason, before the request and after it", async () => {
    const before = new AbortController();
    before.abort("left the page");
    const post = vi.fn(async () => ({ image_url: "https://x.test/a.jpg" }));
    await expect(uploadScreenshot(jpeg, before.signal, post)).rejects.toBe("left the page");
    expect(post).not.toHaveBeenCalled();

    const during = new AbortController();
    const late = uploadScreenshot(jpeg, during.signal, async () => {
      during.abort("finished");
      return { image_url: "https://x.test/a.jpg" };
    });
    await expect(late).rejects.toBe("finished");
  });

  it("passes a failed request's error on", async () => {
    const failure = new Error("timeout of 45000ms exceeded");
    await expect(
      uploadScreenshot(jpeg, undefined, async () => {
        throw failure;
      }),
    ).rejects.toBe(failure);
  });
});

describe("the create request and the session address", () => {
  it("creates a record of type 2 with the three fields as typed", () => {
    expect(buildCreateWrittenTestBody({ company: " Acme ", position: "Chef", style_prompt: "" })).toEqual({
      company: " Acme ",
      position: "Chef",
      style_prompt: "",
      interview_type: 2,
    });
  });

  it("opens the new record marked as a written test", () => {
    expect(writtenTestSessionTarget(42)).toEqual({ pathname: "/interview/42", search: "?source=written-test", hash: "" });
  });
});
