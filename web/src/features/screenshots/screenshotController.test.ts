import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SessionMessage, StreamPatch } from "@/features/answers";
import {
  CAPTURE_EVENT_TIMEOUT_MS,
  MULTI_IMAGE_COOLDOWN_MS,
  ScreenshotController,
  TRIGGER_GUARD_MS,
  type ScreenshotContext,
} from "./screenshotController";
import { TOOLS_OFF, type VisionStreamOptions } from "./visionRequest";

const IN_PROGRESS = 1;
const JPEG = [0xff, 0xd8, 0xff, 0xd9];

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A vision request the test answers: it stays open until finished or aborted. */
interface OpenVision {
  options: VisionStreamOptions;
  answer(text: string): Promise<void>;
}

function setup(context: Partial<ScreenshotContext> = {}) {
  let gate: AbortController | null = new AbortController();
  const messages: SessionMessage[] = [];
  const patches: [string, StreamPatch][] = [];
  const notices: string[] = [];
  const uploads: { blob: Blob; signal: AbortSignal; reply: ReturnType<typeof deferred<string>> }[] = [];
  const visions: OpenVision[] = [];
  const revoked: string[] = [];
  let capture = deferred<void>();
  let region = false;
  let urlCount = 0;
  const ctx: ScreenshotContext = {
    recordId: 7,
    isWrittenTest: true,
    isDesktop: true,
    isNarrow: false,
    status: IN_PROGRESS,
    level: 3,
    tools: TOOLS_OFF,
    ...context,
  };
  const host = {
    captureFullscreen: vi.fn(() => capture.promise),
    startAutoCapture: vi.fn(async (_interval: number) => undefined),
    stopAutoCapture: vi.fn(async () => undefined),
  };
  const keepImage = vi.fn(async (_url: string) => ({}));
  const controller = new ScreenshotController({
    gate: { acquire: () => gate?.signal },
    context: () => ctx,
    ...host,
    upload: (blob, signal) => {
      const reply = deferred<string>();
      uploads.push({ blob, signal, reply });
      return reply.promise;
    },
    keepImage,
    list: {
      prepend: (message) => void messages.unshift(message),
      queuePatch: (id, patch) => void patches.push([id, patch]),
    },
    notices: {
      error: (text) => void notices.push(`error: ${text}`),
      warning: (text) => void notices.push(`warning: ${text}`),
      success: (text) => void notices.push(`success: ${text}`),
      info: (text) => void notices.push(`info: ${text}`),
    },
    t: (key, values) => (values ? `${key} ${JSON.stringify(values)}` : key),
    describeError: (error) => (error instanceof Error ? error.message : null),
    isRegionCapture: () => region,
    initialInterval: 10,
    postVision: (options) =>
      new Promise<void>((resolve) => {
        options.signal.addEventListener("abort", () => resolve());
        visions.push({
          options,
          answer: async (text) => {
            await options.onOpen(new Response("", { status: 200, headers: { "content-type": "text/event-stream" } }));
            options.onMessage(JSON.stringify({ type: "answer", content: text, is_end: true }));
            options.onMessage("[DONE]");
            options.onClose();
            resolve();
          },
        });
      }),
    objectUrls: { create: () => `blob:brevanto://localhost/${++urlCount}`, revoke: (url) => void revoked.push(url) },
    newId: (() => {
      let id = 0;
      return () => `m${++id}`;
    })(),
  });
  return {
    controller,
    ctx,
    host,
    keepImage,
    messages,
    patches,
    notices,
    uploads,
    visions,
    revoked,
    closeGate: () => {
      gate?.abort();
      gate = null;
    },
    nextCapture: () => (capture = deferred<void>()),
    capture: () => capture,
    setRegion: (value: boolean) => (region = value),
    stagesOf: (id: string) => patches.filter(([to, patch]) => to === id && patch.visionProgressStage).map(([, p]) => p.visionProgressStage),
  };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers({ now: new Date("2026-03-02T10:00:00Z") });
});
afterEach(() => {
  vi.useRealTimers();
});

describe("triggering a screenshot", () => {
  it("takes one capture at a time, at most one a second, and only while the session runs", async () => {
    const s = setup();
    expect(s.controller.triggerScreenshot()).toBe(true);
    expect(s.controller.getSnapshot().capturing).toBe("fullscreen");
    expect(s.controller.triggerScreenshot()).toBe(false);
    s.controller.handleScreenshotCaptured(JPEG);
    expect(s.controller.getSnapshot().capturing).toBeNull();
    // The picture is in, but the second is not over yet.
    expect(s.controller.triggerScreenshot()).toBe(false);
    await vi.advanceTimersByTimeAsync(TRIGGER_GUARD_MS);
    expect(s.controller.triggerScreenshot()).toBe(true);
    expect(s.host.captureFullscreen).toHaveBeenCalledTimes(2);

    const closed = setup();
    closed.closeGate();
    expect(closed.controller.triggerScreenshot()).toBe(false);
    expect(closed.host.captureFullscreen).not.toHaveBeenCalled();
  });

  it("clears the capturing state when the command resolved but no picture came", async () => {
    const s = setup();
    s.controller.triggerScreenshot();
    s.capture().resolve();
    await vi.advanceTimersByTimeAsync(CAPTURE_EVENT_TIMEOUT_MS - 1);
    expect(s.controller.getSnapshot().capturing).toBe("fullscreen");
    await vi.advanceTimersByTimeAsync(1);
    expect(s.controller.getSnapshot().capturing).toBeNull();
  });

  it("clears the capturing state at once when the command fails", async () => {
    const s = setup();
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    s.controller.triggerScreenshot();
    s.capture().reject("Failed to capture screen");
    await flush();
    expect(s.controller.getSnapshot().capturing).toBeNull();
    expect(logged).toHaveBeenCalledWith("interview.detail.screenshotFailed", "Failed to capture screen");
    logged.mockRestore();
  });
});

describe("the road of one picture", () => {
  it("shows it at once, then uploads it, thinks and streams the answer into the same question", async () => {
    const s = setup();
    s.controller.handleScreenshotCaptured(JPEG);
    expect(s.messages).toEqual([
      expect.objectContaining({ messageId: "m1", images: ["blob:brevanto://localhost/1"], role: 1, isAnswerEnd: false, visionProgressStage: "uploading" }),
    ]);
    expect(s.uploads[0].blob.type).toBe("image/jpeg");
    expect(s.uploads[0].blob.size).toBe(4);
    expect(s.stagesOf("m1")).toEqual(["uploading"]);

    s.uploads[0].reply.resolve("http://127.0.0.1:8002/uploads/screenshots/a.jpg");
    await flush();
    expect(s.stagesOf("m1")).toEqual(["uploading", "aiThinking", "aiThinking"]);
    expect(JSON.parse(JSON.stringify(s.visions[0].options.body))).toEqual({
      record_id: 7,
      image_urls: ["http://127.0.0.1:8002/uploads/screenshots/a.jpg"],
      deep_think: false,
      enable_web_search: false,
      enable_calculator: false,
      enable_image_process: false,
    });
    await s.visions[0].answer("x = 2");
    expect(s.patches.filter(([id]) => id === "m1").map(([, patch]) => patch.answer).filter(Boolean)).toEqual(["x = 2"]);
    expect(s.patches.at(-1)).toEqual(["m1", { isThinkEnd: true, isThinkExpanded: false, isAnswerEnd: true }]);
    expect(s.messages).toHaveLength(1);
  });

  it("a failed upload ends the question with its reason and one toast", async () => {
    const s = setup();
    s.controller.handleScreenshotCaptured(JPEG);
    s.uploads[0].reply.reject(new Error("Screenshot upload could not be confirmed"));
    await flush();
    const text = "interview.errors.imageUploadFailed: Screenshot upload could not be confirmed";
    expect(s.patches.at(-1)).toEqual(["m1", { answerError: text, answerErrorCode: undefined, isAnswerEnd: true }]);
    expect(s.notices).toEqual([`error: ${text}`]);
    expect(s.visions).toHaveLength(0);
  });

  it("leaving during the upload adds nothing, and a closed gate takes no picture", async () => {
    const s = setup();
    s.controller.handleScreenshotCaptured(JPEG);
    s.closeGate();
    s.uploads[0].reply.reject(new DOMException("aborted", "AbortError"));
    await flush();
    expect(s.patches.map(([, patch]) => patch)).toEqual([{ visionProgressStage: "uploading" }]);
    expect(s.notices).toEqual([]);
    s.controller.handleScreenshotCaptured(JPEG);
    expect(s.messages).toHaveLength(1);
    expect(s.uploads).toHaveLength(1);
  });
});

describe("multi-image questions", () => {
  it("collects pictures, waits for running uploads, then asks one question about all of them", async () => {
    const s = setup();
    s.controller.toggleMultiImage();
    expect(s.notices).toEqual(["info: interview.multiImageStarted"]);
    s.controller.handleScreenshotCaptured(JPEG);
    s.controller.handleScreenshotCaptured(JPEG);
    expect(s.messages.map((m) => [m.role, m.isAnswerEnd])).toEqual([
      [2, true],
      [2, true],
    ]);
    expect(s.controller.getSnapshot().uploadingCount).toBe(2);

    await vi.advanceTimersByTimeAsync(MULTI_IMAGE_COOLDOWN_MS);
    s.controller.toggleMultiImage();
    expect(s.notices.at(-1)).toBe('warning: interview.multiImageUploadingWait {"count":2}');
    expect(s.controller.getSnapshot().multiImage).toBe(true);

    s.uploads[1].reply.resolve("https://img.test/second.jpg");
    s.uploads[0].reply.resolve("https://img.test/first.jpg");
    await flush();
    expect(s.controller.getSnapshot()).toMatchObject({ uploadingCount: 0, imageCount: 2 });
    expect(s.keepImage.mock.calls.map(([url]) => url)).toEqual(["https://img.test/second.jpg", "https://img.test/first.jpg"]);
    expect(s.visions).toHaveLength(0);

    await vi.advanceTimersByTimeAsync(MULTI_IMAGE_COOLDOWN_MS);
    s.controller.toggleMultiImage();
    await flush();
    expect(s.controller.getSnapshot()).toMatchObject({ multiImage: false, imageCount: 0 });
    expect(s.visions).toHaveLength(1);
    expect(s.visions[0].options.body.image_urls).toEqual(["https://img.test/second.jpg", "https://img.test/first.jpg"]);
    expect(s.messages[0]).toMatchObject({ question: "Answer the questions in multiple images", role: 1, visionProgressStage: "aiThinking" });
  });

  it("one collected picture is asked as a single-picture question showing the uploaded image", async () => {
    const s = setup();
    s.controller.toggleMultiImage();
    s.controller.handleScreenshotCaptured(JPEG);
    s.uploads[0].reply.resolve("https://img.test/only.jpg");
    await flush();
    await vi.advanceTimersByTimeAsync(MULTI_IMAGE_COOLDOWN_MS);
    s.controller.finishMultiImage();
    await flush();
    expect(s.messages[0]).toMatchObject({ images: ["https://img.test/only.jpg"], role: 1, isAnswerEnd: false });
    expect(s.visions[0].options.body.image_urls).toEqual(["https://img.test/only.jpg"]);
  });

  it("a second press within the cool-down counts once; finishing with nothing collected just leaves", async () => {
    const s = setup();
    s.controller.toggleMultiImage();
    s.controller.toggleMultiImage();
    expect(s.controller.getSnapshot().multiImage).toBe(true);
    await vi.advanceTimersByTimeAsync(MULTI_IMAGE_COOLDOWN_MS);
    s.controller.toggleMultiImage();
    expect(s.controller.getSnapshot().multiImage).toBe(false);
    expect(s.notices).toEqual(["info: interview.multiImageStarted", "info: interview.multiImageEmptyExit"]);
    expect(s.visions).toHaveLength(0);
  });
});

describe("automatic screenshots", () => {
  it.each([
    ["below level 3, with the level hint", { level: 2 }, ['warning: interfaceText.featureLevelHint {"level":3,"feature":"interview.autoScreenshot"}']],
    ["in an interview", { isWrittenTest: false }, []],
    ["in a browser", { isDesktop: false }, []],
    ["in a narrow window", { isNarrow: true }, []],
    ["before the record runs", { status: 3 }, []],
  ])("are refused %s", (_case, context, notices) => {
    const s = setup(context);
    s.controller.toggleAutoScreenshot();
    expect(s.controller.getSnapshot().autoScreenshot).toBe(false);
    expect(s.host.startAutoCapture).not.toHaveBeenCalled();
    expect(s.notices).toEqual(notices);
  });

  it("and multi-image questions exclude each other", async () => {
    const s = setup();
    s.controller.toggleMultiImage();
    s.controller.toggleAutoScreenshot();
    expect(s.notices.at(-1)).toBe("warning: interview.autoScreenshotMultiImageConflict");
    await vi.advanceTimersByTimeAsync(MULTI_IMAGE_COOLDOWN_MS);
    s.controller.toggleMultiImage();
    await vi.advanceTimersByTimeAsync(MULTI_IMAGE_COOLDOWN_MS);
    s.controller.toggleAutoScreenshot();
    expect(s.controller.getSnapshot().autoScreenshot).toBe(true);
    await vi.advanceTimersByTimeAsync(MULTI_IMAGE_COOLDOWN_MS);
    s.controller.toggleMultiImage();
    expect(s.controller.getSnapshot().multiImage).toBe(false);
    expect(s.notices.at(-1)).toBe("warning: interview.autoScreenshotMultiImageConflict");
  });

  it("start with the interval, count a second press within 800 ms once, and stop with a toast", async () => {
    const s = setup();
    s.controller.toggleAutoScreenshot();
    s.controller.toggleAutoScreenshot();
    expect(s.controller.getSnapshot().autoScreenshot).toBe(true);
    expect(s.host.startAutoCapture.mock.calls).toEqual([[10]]);
    expect(s.notices).toEqual(['success: interview.autoScreenshotStarted {"interval":10}']);
    await vi.advanceTimersByTimeAsync(800);
    s.controller.toggleAutoScreenshot();
    expect(s.controller.getSnapshot().autoScreenshot).toBe(false);
    expect(s.host.stopAutoCapture).toHaveBeenCalledTimes(1);
    expect(s.notices.at(-1)).toBe("success: interview.autoScreenshotStopped");
  });

  it("a failed start switches them off again", async () => {
    const s = setup();
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    s.host.startAutoCapture.mockRejectedValueOnce("无法锁定自动截图状态");
    s.controller.startAutoScreenshot();
    await flush();
    expect(s.controller.getSnapshot().autoScreenshot).toBe(false);
    expect(s.notices.at(-1)).toBe("error: interview.detail.screenshotFailed");
    logged.mockRestore();
  });

  it("restart at a new stored interval, and stop without a toast once the record stops running", () => {
    const s = setup();
    s.controller.startAutoScreenshot();
    s.controller.setAutoInterval(45.5);
    expect(s.host.startAutoCapture.mock.calls).toEqual([[10], [46]]);
    s.ctx.status = 2;
    s.controller.syncContext();
    expect(s.controller.getSnapshot().autoScreenshot).toBe(false);
    expect(s.host.stopAutoCapture).toHaveBeenCalledTimes(1);
    expect(s.notices).toEqual(['success: interview.autoScreenshotStarted {"interval":10}']);
  });

  it("answer one automatic picture at a time: one arriving meanwhile is dropped, not queued", async () => {
    const s = setup();
    s.controller.startAutoScreenshot();
    s.controller.handleScreenshotCaptured(JPEG);
    s.uploads[0].reply.resolve("https://img.test/1.jpg");
    await flush();
    expect(s.visions).toHaveLength(1);

    // The next cycle comes while the first answer still streams.
    s.controller.handleScreenshotCaptured(JPEG);
    expect(s.messages).toHaveLength(1);
    expect(s.uploads).toHaveLength(1);
    // A picture the user asked for, or a triple-click region, is never dropped.
    s.setRegion(true);
    s.controller.handleScreenshotCaptured(JPEG);
    s.setRegion(false);
    expect(s.messages).toHaveLength(2);

    await s.visions[0].answer("done");
    await flush();
    s.controller.handleScreenshotCaptured(JPEG);
    expect(s.messages).toHaveLength(3);
    expect(s.uploads).toHaveLength(3);
  });
});

describe("the end of the session and of the page", () => {
  it("leaving aborts a running answer, stops automatic capture and releases the local picture addresses", async () => {
    const s = setup();
    s.controller.startAutoScreenshot();
    s.controller.handleScreenshotCaptured(JPEG);
    s.uploads[0].reply.resolve("https://img.test/1.jpg");
    await flush();
    const vision = s.visions[0].options.signal;
    s.controller.dispose();
    expect(vision.aborted).toBe(true);
    expect(s.host.stopAutoCapture).toHaveBeenCalled();
    expect(s.revoked).toEqual(["blob:brevanto://localhost/1"]);
    expect(s.controller.getSnapshot()).toMatchObject({ autoScreenshot: false, multiImage: false, capturing: null });
  });
});
