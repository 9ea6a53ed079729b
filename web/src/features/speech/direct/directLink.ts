/**
 * What every provider link shares: the provider's start-up clock, the keep-alive on the
 * service socket, the finish wait, and the made-up service frames that let the
 * transcriber treat a provider exactly like the service.
 */
import { parseFrame, type RecognizedSentence, type SpeechFrame } from "../speechFrames";
import type { DirectSpeechContext, DirectSpeechLink, SpeechAudio } from "../speechSocket";

export const PROVIDER_START_TIMEOUT_MS = 15_000;
export const KEEPALIVE_INTERVAL_MS = 15_000;
export const FINAL_TRANSCRIPT_TIMEOUT_MS = 8_000;

export const KEEPALIVE_FRAME: SpeechFrame = { header: { action: "keepalive" } };

/** A failure whose text is meant for the transcriber as it stands. */
export class DirectSpeechError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "DirectSpeechError";
  }
}

export type ProviderSentence = Omit<RecognizedSentence, "index" | "heartbeat" | "prefetch">;

export abstract class DirectLink implements DirectSpeechLink {
  abstract readonly finalResultTimeoutMs: number;

  protected closed = false;
  protected finishing = false;

  private index = 0;
  private startReported = false;
  private providerTimer: ReturnType<typeof setTimeout> | null = null;
  private keepAliveTimer: ReturnType<typeof setInterval> | null = null;
  private finalTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(protected readonly context: DirectSpeechContext) {}

  get bufferedAmount(): number | undefined {
    return undefined;
  }

  /** Starts the clocks, then the provider. */
  start(): void {
    this.providerTimer = setTimeout(() => {
      this.providerTimer = null;
      this.fail("Speech provider timed out");
    }, PROVIDER_START_TIMEOUT_MS);
    // The service closes an idle control channel; audio no longer flows through it.
    this.keepAliveTimer = setInterval(() => this.context.sendControl(KEEPALIVE_FRAME), KEEPALIVE_INTERVAL_MS);
    this.connect();
  }

  /** Audio goes to the provider; of the text frames only "finish-task" means something here. */
  send(data: string | SpeechAudio): void {
    if (this.closed) return;
    if (typeof data === "string") {
      if (!this.finishing && parseFrame(data)?.header?.action === "finish-task") {
        this.finishing = true;
        this.beginFinish();
      }
      return;
    }
    if (this.finishing) return;
    this.sendAudio(data);
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    this.clearTimer("providerTimer");
    this.clearTimer("finalTimer");
    if (this.keepAliveTimer !== null) clearInterval(this.keepAliveTimer);
    this.keepAliveTimer = null;
    this.closeProvider();
  }

  abstract renew(direct: Record<string, unknown>): void;

  protected abstract connect(): void;
  protected abstract sendAudio(audio: SpeechAudio): void;
  /** Called once, when the transcriber asks for the final result. */
  protected abstract beginFinish(): void;
  protected abstract closeProvider(): void;

  protected reportStarted(): void {
    if (this.closed || this.startReported) return;
    this.startReported = true;
    this.clearTimer("providerTimer");
    this.report("task-started");
  }

  protected reportSentence(sentence: ProviderSentence): void {
    if (this.closed) return;
    this.report("result-generated", { output: { sentence: { ...sentence, index: this.index } } });
  }

  /** Final results take the next index. */
  protected advanceIndex(): void {
    this.index += 1;
  }

  protected waitForFinalTranscript(extraMs = 0): void {
    this.clearTimer("finalTimer");
    this.finalTimer = setTimeout(() => {
      this.finalTimer = null;
      this.fail("Speech final transcript timed out");
    }, FINAL_TRANSCRIPT_TIMEOUT_MS + extraMs);
  }

  protected endTask(): void {
    if (this.closed) return;
    this.clearTimer("finalTimer");
    this.report("task-finished");
    this.context.end();
  }

  protected fail(reason: string): void {
    if (this.closed) return;
    this.context.fail(reason);
    // The socket closes the link when it fails; this covers a link it does not hold yet.
    this.close();
  }

  private report(event: string, payload: Record<string, unknown> = {}): void {
    this.context.deliver({
      header: { event, task_id: this.context.taskId, audio_stream_mode: "continuous" },
      payload,
    });
  }

  private clearTimer(name: "providerTimer" | "finalTimer"): void {
    const timer = this[name];
    if (timer !== null) clearTimeout(timer);
    this[name] = null;
  }
}

export function isBlob(data: unknown): data is Blob {
  return typeof Blob !== "undefined" && data instanceof Blob;
}

/** The bytes of an audio chunk, without copying. */
export function audioBytes(data: ArrayBufferLike | ArrayBufferView): Uint8Array {
  return ArrayBuffer.isView(data)
    ? new Uint8Array(data.buffer, data.byteOffset, data.byteLength)
    : new Uint8Array(data);
}

/** Standard (not URL-safe) base64 with padding. */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let offset = 0; offset < bytes.length; offset += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(offset, offset + 0x8000));
  }
  return btoa(binary);
}
