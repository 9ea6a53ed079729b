/**
 * Screenshot questions of a running session: the capture trigger and its guards, each picture's
 * road from the host's event through the upload to the streamed solution, multi-image questions
 * and the automatic screenshots of written tests. Framework-free: the page hands in the host
 * calls, the service calls, the list operations and the texts as ports.
 */
import { RecordStatus } from "@/api/enums";
import { getErrorCode, type QueueStreamPatch, type SessionMessage } from "@/features/answers";
import { canUseAutoScreenshot, clampAutoScreenshotInterval, isAutoScreenshotTooSoon } from "@/features/window";
import { multiImageQuestionMessage, newScreenshotMessageId, screenshotMessage } from "./screenshotQuestion";
import {
  ReadAloudSession,
  TOOLS_OFF,
  browserTimers,
  buildVisionToolFlags,
  postVisionStream,
  runVisionRequest,
  type PostVisionStream,
  type ReadAloudPort,
  type TimerPort,
  type ToolSwitches,
  type Translate,
} from "./visionRequest";

export const TRIGGER_GUARD_MS = 1000;
export const MULTI_IMAGE_COOLDOWN_MS = 800;
/** How long after the capture command resolved its picture may still come. */
export const CAPTURE_EVENT_TIMEOUT_MS = 3000;
export const AUTO_SCREENSHOT_LEVEL = 3;

export type CaptureKind = "fullscreen";

/** Timing marks of a picture's road, for measurements. */
export const SCREENSHOT_MARKS = {
  captured: "screenshot:captured",
  uploaded: "screenshot:uploaded",
  visionRequested: "screenshot:vision-requested",
} as const;

function mark(name: string): void {
  try {
    performance.mark(name);
  } catch {
    // Timing marks are diagnostics only.
  }
}

/** Where a picture came from, as far as the page can tell: the event itself does not say. */
export type CaptureOrigin = "requested" | "region" | "automatic" | "other";

export interface ScreenshotContext {
  recordId: number;
  isWrittenTest: boolean;
  isDesktop: boolean;
  isNarrow: boolean;
  status: number | undefined;
  /** The member level that gates tools; 1 while unknown. */
  level: number;
  tools: ToolSwitches;
}

export interface ScreenshotNotices {
  error(text: string): void;
  warning(text: string): void;
  success(text: string): void;
  info(text: string): void;
}

export interface ScreenshotControllerPorts {
  gate: { acquire(): AbortSignal | undefined };
  context(): ScreenshotContext;
  captureFullscreen(): Promise<void>;
  startAutoCapture(intervalSeconds: number): Promise<void>;
  stopAutoCapture(): Promise<void>;
  upload(blob: Blob, signal: AbortSignal): Promise<string>;
  /** Keeps a collected picture with the record; a failure is only logged. */
  keepImage(url: string): Promise<unknown>;
  list: { prepend(message: SessionMessage): void; queuePatch: QueueStreamPatch };
  notices: ScreenshotNotices;
  t: Translate;
  /** An error's text for the user, or null when it has none. */
  describeError(error: unknown): string | null;
  /** Whether a triple-click region capture is under way (its picture is on its way). */
  isRegionCapture?(): boolean;
  initialInterval?: number;
  postVision?: PostVisionStream;
  readAloud?: ReadAloudPort | null;
  objectUrls?: { create(blob: Blob): string; revoke(url: string): void };
  timers?: TimerPort;
  now?(): number;
  newId?(): string;
}

export interface ScreenshotSnapshot {
  capturing: CaptureKind | null;
  multiImage: boolean;
  imageCount: number;
  uploadingCount: number;
  autoScreenshot: boolean;
  autoInterval: number;
}

export interface VisionRequestOptions {
  messageId?: string;
  displayImageUrls?: string[];
}

const browserObjectUrls = {
  create: (blob: Blob) => URL.createObjectURL(blob),
  revoke: (url: string) => URL.revokeObjectURL(url),
};

function isAbort(error: unknown): boolean {
  return (error as { name?: unknown } | null)?.name === "AbortError" || (error as { code?: unknown } | null)?.code === "ERR_CANCELED";
}

export class ScreenshotController {
  private readonly timers: TimerPort;
  private readonly now: () => number;
  private readonly newId: () => string;
  private readonly objectUrls: { create(blob: Blob): string; revoke(url: string): void };
  private readonly readAloud: ReadAloudSession;
  private readonly listeners = new Set<() => void>();
  private readonly madeUrls = new Set<string>();

  private capturing: CaptureKind | null = null;
  private captureToken = 0;
  private captureTimer: unknown;
  private guardTimer: unknown;
  private multiImage = false;
  private collected: string[] = [];
  private uploading = 0;
  private lastMultiToggle = Number.NEGATIVE_INFINITY;
  private autoOn = false;
  private autoInterval: number;
  private lastAutoToggle = 0;
  private automaticInFlight = false;
  private visionController: AbortController | null = null;
  private disposed = false;
  private snapshot: ScreenshotSnapshot;

  constructor(private readonly ports: ScreenshotControllerPorts) {
    this.timers = ports.timers ?? browserTimers;
    this.now = ports.now ?? Date.now;
    this.newId = ports.newId ?? newScreenshotMessageId;
    this.objectUrls = ports.objectUrls ?? browserObjectUrls;
    this.readAloud = new ReadAloudSession(ports.readAloud ?? null, this.timers);
    this.autoInterval = clampAutoScreenshotInterval(ports.initialInterval ?? Number.NaN);
    this.snapshot = this.buildSnapshot();
  }

  // -------------------------------------------------------------------------
  // State for the screen

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): ScreenshotSnapshot => this.snapshot;

  private buildSnapshot(): ScreenshotSnapshot {
    return {
      capturing: this.capturing,
      multiImage: this.multiImage,
      imageCount: this.collected.length,
      uploadingCount: this.uploading,
      autoScreenshot: this.autoOn,
      autoInterval: this.autoInterval,
    };
  }

  private changed(): void {
    this.snapshot = this.buildSnapshot();
    for (const listener of this.listeners) listener();
  }

  // -------------------------------------------------------------------------
  // Capturing

  /** False while the one-second guard holds, a capture runs, or the session is not live. */
  triggerScreenshot(kind: CaptureKind = "fullscreen"): boolean {
    if (this.disposed || this.guardTimer !== undefined || this.capturing !== null || !this.ports.gate.acquire()) return false;
    this.guardTimer = this.timers.setTimeout(() => {
      this.guardTimer = undefined;
    }, TRIGGER_GUARD_MS);
    const token = ++this.captureToken;
    this.capturing = kind;
    this.changed();
    this.ports.captureFullscreen().then(
      () => {
        // The picture normally comes as an event; if none does, the controls must not stay disabled.
        if (token !== this.captureToken || this.capturing === null) return;
        this.stopCaptureTimer();
        this.captureTimer = this.timers.setTimeout(() => {
          this.captureTimer = undefined;
          if (token === this.captureToken) this.clearCapturing();
        }, CAPTURE_EVENT_TIMEOUT_MS);
      },
      (error: unknown) => {
        console.error(this.ports.t("interview.detail.screenshotFailed"), error);
        if (token === this.captureToken) this.clearCapturing();
      },
    );
    return true;
  }

  private stopCaptureTimer(): void {
    if (this.captureTimer === undefined) return;
    this.timers.clearTimeout(this.captureTimer);
    this.captureTimer = undefined;
  }

  private clearCapturing(): void {
    this.stopCaptureTimer();
    if (this.capturing === null) return;
    this.capturing = null;
    this.changed();
  }

  private originOfNextPicture(): CaptureOrigin {
    if (this.capturing !== null) return "requested";
    if (this.ports.isRegionCapture?.() === true) return "region";
    if (this.autoOn) return "automatic";
    return "other";
  }

  /**
   * A picture from the host. Taken only while the record gate is open; the gate's signal goes with
   * the upload and the answer, so a session that ends or is left drops them silently.
   */
  handleScreenshotCaptured(bytes: ArrayLike<number>): void {
    const signal = this.ports.gate.acquire();
    if (this.disposed || !signal) return;
    const origin = this.originOfNextPicture();
    // Paid answers must not pile up behind a fast interval: a picture taken while the last
    // automatic one is still being answered is dropped.
    if (origin === "automatic" && this.automaticInFlight) return;

    mark(SCREENSHOT_MARKS.captured);
    const blob = new Blob([Uint8Array.from(bytes)], { type: "image/jpeg" });
    const localUrl = this.objectUrls.create(blob);
    this.madeUrls.add(localUrl);
    const collecting = this.multiImage;
    if (collecting) this.uploading += 1;
    const messageId = this.newId();
    this.ports.list.prepend(screenshotMessage({ messageId, imageUrl: localUrl, collected: collecting, stage: "uploading", now: this.now() }));
    this.capturing = null;
    this.stopCaptureTimer();
    this.changed();
    this.ports.list.queuePatch(messageId, { visionProgressStage: "uploading" }, true);
    if (origin === "automatic") this.automaticInFlight = true;
    void this.answerPicture(messageId, blob, signal, collecting, origin === "automatic");
  }

  private async answerPicture(messageId: string, blob: Blob, signal: AbortSignal, collecting: boolean, automatic: boolean): Promise<void> {
    try {
      const url = await this.ports.upload(blob, signal);
      if (signal.aborted) return;
      mark(SCREENSHOT_MARKS.uploaded);
      if (collecting) {
        this.collected = [...this.collected, url];
        this.changed();
        this.ports.keepImage(url).catch((error: unknown) => console.warn("Keeping the collected image failed:", error));
        return;
      }
      this.ports.list.queuePatch(messageId, { visionProgressStage: "aiThinking" }, true);
      await this.sendVisionRequest([url], this.ports.context().tools.deepThink, { messageId });
    } catch (error) {
      if (signal.aborted || isAbort(error)) return;
      const reason = this.ports.describeError(error);
      const text = this.ports.t("interview.errors.imageUploadFailed") + (reason ? `: ${reason}` : "");
      this.ports.list.queuePatch(messageId, { answerError: text, answerErrorCode: getErrorCode(error), isAnswerEnd: true }, true);
      this.ports.notices.error(text);
      this.clearCapturing();
    } finally {
      // The count belongs to this gate: a session left meanwhile has cleared it already.
      if (collecting && this.ports.gate.acquire() === signal) {
        this.uploading = Math.max(0, this.uploading - 1);
        this.changed();
      }
      if (automatic) this.automaticInFlight = false;
    }
  }

  /** Streams the solution for uploaded pictures into a message; resolves when the stream is over. */
  async sendVisionRequest(urls: string[], deepThink: boolean, options: VisionRequestOptions = {}): Promise<void> {
    const signal = this.ports.gate.acquire();
    if (this.disposed || !signal || urls.length === 0) return;
    await this.readAloud.begin();
    if (signal.aborted) return;

    let { messageId } = options;
    if (messageId !== undefined) {
      this.ports.list.queuePatch(messageId, { visionProgressStage: "aiThinking" }, true);
    } else {
      messageId = this.newId();
      this.ports.list.prepend(
        urls.length === 1
          ? screenshotMessage({ messageId, imageUrl: (options.displayImageUrls ?? urls)[0], collected: false, stage: "aiThinking", now: this.now() })
          : multiImageQuestionMessage(messageId, this.now()),
      );
    }

    const context = this.ports.context();
    mark(SCREENSHOT_MARKS.visionRequested);
    const run = runVisionRequest({
      body: { record_id: context.recordId, image_urls: urls, ...buildVisionToolFlags({ ...context.tools, deepThink }) },
      messageId,
      gateSignal: signal,
      queuePatch: this.ports.list.queuePatch,
      readAloud: this.readAloud,
      t: this.ports.t,
      post: this.ports.postVision ?? postVisionStream,
    });
    this.visionController = run.controller;
    await run.done;
    if (this.visionController === run.controller) this.visionController = null;
  }

  // -------------------------------------------------------------------------
  // Multi-image questions

  toggleMultiImage(): void {
    const now = this.now();
    if (this.disposed || now - this.lastMultiToggle < MULTI_IMAGE_COOLDOWN_MS) return;
    this.lastMultiToggle = now;
    if (!this.ports.gate.acquire()) return;
    if (this.autoOn) {
      this.ports.notices.warning(this.ports.t("interview.autoScreenshotMultiImageConflict"));
      return;
    }
    if (!this.multiImage) {
      this.collected = [];
      this.multiImage = true;
      this.changed();
      this.ports.notices.info(this.ports.t("interview.multiImageStarted"));
      return;
    }
    this.finishMultiImage();
  }

  finishMultiImage(): void {
    if (!this.multiImage) return;
    if (this.uploading > 0) {
      this.ports.notices.warning(this.ports.t("interview.multiImageUploadingWait", { count: this.uploading }));
      return;
    }
    const urls = this.collected;
    this.multiImage = false;
    this.collected = [];
    this.changed();
    if (urls.length === 0) {
      this.ports.notices.info(this.ports.t("interview.multiImageEmptyExit"));
      return;
    }
    void this.sendVisionRequest(urls, this.ports.context().tools.deepThink);
  }

  // -------------------------------------------------------------------------
  // Automatic screenshots

  private mayRunAutomatic(context = this.ports.context()): boolean {
    return canUseAutoScreenshot({
      isWrittenTest: context.isWrittenTest,
      isDesktop: context.isDesktop,
      isMobileLayout: context.isNarrow,
      recordStatus: context.status,
      inProgressStatus: RecordStatus.RecordStatusInProgress,
    });
  }

  toggleAutoScreenshot(): void {
    const now = this.now();
    if (this.disposed || isAutoScreenshotTooSoon(now, this.lastAutoToggle)) return;
    this.lastAutoToggle = now;
    if (this.autoOn) this.stopAutoScreenshot(true);
    else this.startAutoScreenshot();
  }

  startAutoScreenshot(): void {
    const context = this.ports.context();
    if (this.disposed || this.autoOn || !this.mayRunAutomatic(context)) return;
    const { t, notices } = this.ports;
    if (context.level < AUTO_SCREENSHOT_LEVEL) {
      notices.warning(t("interfaceText.featureLevelHint", { level: AUTO_SCREENSHOT_LEVEL, feature: t("interview.autoScreenshot") }));
      return;
    }
    if (this.multiImage) {
      notices.warning(t("interview.autoScreenshotMultiImageConflict"));
      return;
    }
    this.autoOn = true;
    this.changed();
    notices.success(t("interview.autoScreenshotStarted", { interval: this.autoInterval }));
    this.runAutomaticCapture();
  }

  private runAutomaticCapture(): void {
    this.ports.startAutoCapture(this.autoInterval).catch((error: unknown) => {
      console.error("Automatic screenshots could not start:", error);
      if (!this.autoOn) return;
      this.autoOn = false;
      this.changed();
      this.ports.notices.error(this.ports.t("interview.detail.screenshotFailed"));
    });
  }

  stopAutoScreenshot(withToast = false): void {
    const wasOn = this.autoOn;
    this.autoOn = false;
    if (wasOn) this.changed();
    if (this.ports.context().isDesktop) {
      this.ports.stopAutoCapture().catch((error: unknown) => console.warn("Stopping automatic screenshots failed:", error));
    }
    if (withToast) this.ports.notices.success(this.ports.t("interview.autoScreenshotStopped"));
  }

  /** The stored interval changed: kept, and a running capture starts again at the new pace. */
  setAutoInterval(seconds: number): void {
    const interval = clampAutoScreenshotInterval(seconds);
    if (interval === this.autoInterval) return;
    this.autoInterval = interval;
    this.changed();
    if (this.autoOn) this.runAutomaticCapture();
  }

  /** Called whenever the session changes: automatic screenshots end with the conditions they need. */
  syncContext(): void {
    if (this.autoOn && !this.mayRunAutomatic()) this.stopAutoScreenshot(false);
  }

  // -------------------------------------------------------------------------
  // The end of the session and of the page

  /** The session was finished: a running answer is abandoned and automatic screenshots stop. */
  onSessionFinished(): void {
    this.visionController?.abort();
    this.visionController = null;
    this.readAloud.stopFinishTimer();
    if (this.autoOn) this.stopAutoScreenshot(false);
  }

  /** The same page mounted again (development remounts). */
  revive(): void {
    this.disposed = false;
  }

  dispose(): void {
    if (this.disposed) return;
    this.visionController?.abort();
    this.visionController = null;
    this.readAloud.stopFinishTimer();
    this.stopAutoScreenshot(false);
    this.disposed = true;
    this.multiImage = false;
    this.collected = [];
    this.uploading = 0;
    this.stopCaptureTimer();
    if (this.guardTimer !== undefined) this.timers.clearTimeout(this.guardTimer);
    this.guardTimer = undefined;
    this.capturing = null;
    for (const url of this.madeUrls) this.objectUrls.revoke(url);
    this.madeUrls.clear();
    this.changed();
  }
}
