/**
 * The page's single source of capture audio: 16 kHz PCM16 mono chunks, from the
 * desktop host when we run inside it, otherwise (or as the microphone fallback)
 * from the browser's media APIs through the PCM worklet.
 */
import mitt, { type Emitter } from "mitt";
import {
  NATIVE_AUDIO_DATA_EVENT,
  NATIVE_AUDIO_ERROR_EVENT,
  onNativeAudioData,
  onNativeAudioError,
  startAudioCapture,
  stopAudioCapture,
  type NativeAudioSource,
} from "@/platform/audio";
import { detectPlatform, isDesktopShell, type UnlistenFn } from "@/platform/host";
import { PCM_PROCESSOR_NAME, PCM_WORKLET_URL } from "./workletUrl";

export type CaptureMode = "display_media" | "user_media";
export type { NativeAudioSource };

export interface CaptureStartOptions {
  deviceId?: string;
  includeSelfAudio?: boolean;
}

export type AudioCaptureEvents = {
  start: void;
  stop: void;
  data: Int8Array;
  error: unknown;
};

export type AudioCaptureEmitter = Emitter<AudioCaptureEvents>;

export const DEFAULT_CAPTURE_MODE: CaptureMode = "display_media";
export const CAPTURE_SAMPLE_RATE = 16_000;
/** 200 ms of 16 kHz PCM16. */
export const CAPTURE_CHUNK_BYTES = (CAPTURE_SAMPLE_RATE * 2) / 5;
export const NATIVE_MICROPHONE_PREFIX = "macos-microphone:";

export { NATIVE_AUDIO_DATA_EVENT, NATIVE_AUDIO_ERROR_EVENT };
export const AUDIO_CAPTURE_FAILED_KEY = "error.client.audioCaptureFailed";

interface NativeCapture {
  source: NativeAudioSource;
  captureId: string;
  unlisten: () => void;
}

/** An error whose text the page can translate. */
export class CaptureError extends Error {
  readonly i18nKey?: string;

  constructor(message: string, i18nKey?: string) {
    super(message);
    this.name = "CaptureError";
    this.i18nKey = i18nKey;
  }
}

export function createCaptureId(): string {
  const cryptoApi = typeof globalThis.crypto !== "undefined" ? globalThis.crypto : undefined;
  if (cryptoApi && typeof cryptoApi.randomUUID === "function") return cryptoApi.randomUUID();
  return `${Date.now()}-${Math.floor(Math.random() * 0xffffffff).toString(16)}`;
}

/**
 * The host on Linux behaves like the Mac desktop build (native microphone ids,
 * browser fallback), so both count here.
 */
export function isMacLikeHost(): boolean {
  const platform = detectPlatform();
  return platform === "macos" || platform === "linux";
}

export type CapturePath = "native" | "browser";

/** Which back end a start takes. */
export function chooseCapturePath(mode: CaptureMode, options: CaptureStartOptions = {}): CapturePath {
  if (!isDesktopShell()) return "browser";
  const deviceId = options.deviceId;
  if (mode === "user_media" && deviceId) {
    if (!isMacLikeHost() || !deviceId.startsWith(NATIVE_MICROPHONE_PREFIX)) return "browser";
  }
  return "native";
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

function toSignedBytes(data: unknown): Int8Array {
  if (data instanceof Int8Array) return data;
  if (ArrayBuffer.isView(data)) return new Int8Array(data.buffer, data.byteOffset, data.byteLength);
  if (data instanceof ArrayBuffer) return new Int8Array(data);
  if (Array.isArray(data)) return Int8Array.from(data as number[]);
  return new Int8Array(0);
}

export class AudioCapture {
  readonly emitter: AudioCaptureEmitter = mitt<AudioCaptureEvents>();

  private stopped = true;
  private generation = 0;

  private stream: MediaStream | null = null;
  private context: AudioContext | null = null;
  private workletNode: AudioWorkletNode | null = null;

  private native: NativeCapture | null = null;

  private pending: Int8Array[] = [];
  private pendingBytes = 0;

  private stopping: Promise<void> | null = null;

  start(mode: CaptureMode = DEFAULT_CAPTURE_MODE, options: CaptureStartOptions = {}): void {
    void this.run(mode, options);
  }

  stop(): Promise<void> {
    if (!this.isActive()) return this.stopping ?? Promise.resolve();

    this.stopped = true;
    this.generation += 1;
    // Only the native path ever leaves bytes pending.
    this.sendPending();
    this.emitter.emit("stop");

    const waits: Promise<unknown>[] = [];
    const native = this.native;
    this.native = null;
    if (native) {
      waits.push(
        stopAudioCapture({ source: native.source, captureId: native.captureId })
          .catch((error: unknown) => console.error("Failed to stop native audio capture:", error))
          .finally(() => native.unlisten()),
      );
    }

    const stream = this.stream;
    const context = this.context;
    const node = this.workletNode;
    this.stream = null;
    this.context = null;
    this.workletNode = null;
    stream?.getTracks().forEach((track) => track.stop());
    if (context && context.state !== "closed") {
      waits.push(context.close().catch((error: unknown) => console.error("Failed to close audio context:", error)));
    }
    if (node) {
      node.port.onmessage = null;
      try {
        node.disconnect();
      } catch (error) {
        console.error("Failed to disconnect audio worklet:", error);
      }
    }

    const done: Promise<void> = Promise.all(waits).then(() => {
      if (this.stopping === done) this.stopping = null;
    });
    this.stopping = done;
    return done;
  }

  /** Native path: hands out what is pending (under one chunk) right away. */
  flush(): void {
    this.sendPending();
  }

  private isActive(): boolean {
    return (
      !this.stopped ||
      this.stream !== null ||
      this.context !== null ||
      this.workletNode !== null ||
      this.native !== null
    );
  }

  private isCurrent(generation: number): boolean {
    return !this.stopped && this.generation === generation;
  }

  private async run(mode: CaptureMode, options: CaptureStartOptions): Promise<void> {
    if (this.isActive() || this.stopping) await this.stop();

    this.stopped = false;
    this.generation += 1;
    const generation = this.generation;

    if (chooseCapturePath(mode, options) === "browser") {
      await this.startBrowser(mode, options, generation);
      return;
    }
    try {
      await this.startNative(mode, options, generation);
    } catch (error) {
      if (!this.isCurrent(generation)) return;
      if (mode === "user_media" && isMacLikeHost()) {
        console.warn("原生麦克风捕获不可用，回退到 Web API:", error);
        const deviceId = options.deviceId?.startsWith(NATIVE_MICROPHONE_PREFIX) ? undefined : options.deviceId;
        await this.startBrowser(mode, { ...options, deviceId }, generation);
        return;
      }
      console.error("启动原生系统音频捕获失败:", error);
      this.emitter.emit("error", error);
    }
  }

  // -------------------------------------------------------------------------
  // Native path

  private async startNative(mode: CaptureMode, options: CaptureStartOptions, generation: number): Promise<void> {
    const source: NativeAudioSource = mode === "display_media" ? "system" : "microphone";
    const captureId = createCaptureId();
    this.pending = [];
    this.pendingBytes = 0;

    const accepts = (payload: unknown): payload is Record<string, unknown> =>
      isRecord(payload) &&
      this.isCurrent(generation) &&
      payload.source === source &&
      payload.captureId === captureId;

    const unlistenData = await onNativeAudioData((payload) => {
      if (accepts(payload)) this.append(toSignedBytes(payload.data));
    });
    let unlistenError: UnlistenFn;
    try {
      unlistenError = await onNativeAudioError((payload) => {
        if (!accepts(payload)) return;
        const message = typeof payload.message === "string" ? payload.message : "";
        const error = message
          ? new CaptureError(message)
          : new CaptureError(`${source} audio capture failed`, AUDIO_CAPTURE_FAILED_KEY);
        this.emitter.emit("error", error);
        void this.stop();
      });
    } catch (error) {
      unlistenData();
      throw error;
    }
    const unlisten = () => {
      unlistenData();
      unlistenError();
    };
    if (!this.isCurrent(generation)) {
      unlisten();
      return;
    }

    try {
      await startAudioCapture({
        source,
        includeSelfAudio: options.includeSelfAudio === true,
        deviceId: options.deviceId ? options.deviceId : null,
        captureId,
      });
    } catch (error) {
      unlisten();
      throw error;
    }

    if (!this.isCurrent(generation)) {
      // A stop or a newer start overtook us while the host was starting: undo our capture.
      stopAudioCapture({ source, captureId }).catch((error: unknown) =>
        console.error("Failed to stop superseded native audio capture:", error),
      );
      unlisten();
      return;
    }
    this.native = { source, captureId, unlisten };
    this.emitter.emit("start");
  }

  private append(bytes: Int8Array): void {
    if (bytes.length === 0) return;
    // Copied: the host's array or a caller's view must not change under us.
    this.pending.push(bytes.slice());
    this.pendingBytes += bytes.length;
    while (this.pendingBytes >= CAPTURE_CHUNK_BYTES) {
      this.emitter.emit("data", this.take(CAPTURE_CHUNK_BYTES));
    }
  }

  private take(size: number): Int8Array {
    const chunk = new Int8Array(size);
    let filled = 0;
    while (filled < size) {
      const head = this.pending[0]!;
      const needed = size - filled;
      if (head.length <= needed) {
        chunk.set(head, filled);
        filled += head.length;
        this.pending.shift();
      } else {
        chunk.set(head.subarray(0, needed), filled);
        this.pending[0] = head.subarray(needed);
        filled = size;
      }
    }
    this.pendingBytes -= size;
    return chunk;
  }

  private sendPending(): void {
    if (this.pendingBytes === 0) return;
    this.emitter.emit("data", this.take(this.pendingBytes));
  }

  // -------------------------------------------------------------------------
  // Browser path

  private async startBrowser(mode: CaptureMode, options: CaptureStartOptions, generation: number): Promise<void> {
    const method = mode === "display_media" ? "getDisplayMedia" : "getUserMedia";
    const mediaDevices = typeof navigator !== "undefined" ? navigator.mediaDevices : undefined;
    if (!mediaDevices || typeof mediaDevices[method] !== "function") {
      this.emitter.emit(
        "error",
        new CaptureError(`navigator.mediaDevices.${method} 不可用。请确保应用有访问媒体设备的权限。`),
      );
      return;
    }

    const audio: MediaTrackConstraints = { sampleRate: CAPTURE_SAMPLE_RATE };
    if (mode === "user_media" && options.deviceId) audio.deviceId = { exact: options.deviceId };
    let stream: MediaStream;
    try {
      stream = await mediaDevices[method]({ video: mode === "display_media", audio });
    } catch (error) {
      if (this.isCurrent(generation)) this.emitter.emit("error", error);
      return;
    }
    if (!this.isCurrent(generation)) {
      stream.getTracks().forEach((track) => track.stop());
      return;
    }
    this.stream = stream;
    for (const track of stream.getAudioTracks()) {
      track.addEventListener("ended", () => {
        if (this.generation === generation) void this.stop();
      });
    }

    let context: AudioContext | null = null;
    try {
      try {
        context = new AudioContext({ sampleRate: CAPTURE_SAMPLE_RATE });
      } catch {
        context = new AudioContext();
      }
      await context.audioWorklet.addModule(PCM_WORKLET_URL);
      if (!this.isCurrent(generation)) {
        await context.close().catch(() => undefined);
        return;
      }
      this.context = context;

      const track = stream.getAudioTracks()[0];
      if (!track) throw new CaptureError("The captured stream has no audio track", AUDIO_CAPTURE_FAILED_KEY);
      const input = context.createMediaStreamSource(new MediaStream([track]));
      const node = new AudioWorkletNode(context, PCM_PROCESSOR_NAME, {
        numberOfInputs: 1,
        numberOfOutputs: 1,
        channelCount: 1,
      });
      this.workletNode = node;
      node.port.onmessage = (event: MessageEvent) => {
        const data = isRecord(event.data) ? event.data.audioData : undefined;
        if (this.isCurrent(generation) && data instanceof Int8Array) this.emitter.emit("data", data);
      };
      node.onprocessorerror = (event) => console.error("Audio worklet failed:", event);
      // A silent sink keeps the graph pulling without anything being heard.
      const mute = context.createGain();
      mute.gain.value = 0;
      input.connect(node);
      node.connect(mute);
      mute.connect(context.destination);
      this.emitter.emit("start");
    } catch (error) {
      if (context && this.context !== context) await context.close().catch(() => undefined);
      if (this.isCurrent(generation)) this.emitter.emit("error", error);
    }
  }
}
