/**
 * The client of the service's speech synthesis socket: text goes out in tasks, MP3 comes back in
 * pieces (binary frames, or base64 in header-less frames) and is handed to an attached player.
 */
import { getTtsStreamUrl } from "@/features/speech";
import {
  DEFAULT_TTS_CONFIG,
  continueTaskFrame,
  createTtsTaskId,
  decodeBase64Audio,
  finishTaskFrame,
  joinPieces,
  runTaskFrame,
  type TTSConfig,
  type TTSFrame,
} from "./ttsFrames";
import { TTSError, createTTSInterruptedError } from "./ttsErrors";
import type { StreamingAudioPlayer } from "./streamingAudioPlayer";

export const TTS_CONNECT_TIMEOUT_MS = 15_000;
export const TTS_SYNTHESIS_TIMEOUT_MS = 30_000;
/** Quiet after the last piece before the player is told the stream is complete. */
export const TTS_FINALIZE_QUIET_MS = 300;

const CONNECTING = 0;
const OPEN = 1;
const CLOSED = 3;

/** The part of the browser WebSocket the client uses; tests pass a fake. */
export interface TTSSocket {
  readonly readyState: number;
  binaryType: BinaryType;
  onopen: ((event: Event) => void) | null;
  onclose: ((event: CloseEvent) => void) | null;
  onerror: ((event: Event) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  send(data: string): void;
  close(code?: number, reason?: string): void;
}

/** The player as the client drives it. */
export type TTSPlayer = Pick<StreamingAudioPlayer, "setPlaybackRate" | "canStream" | "playAudio" | "finalizeStream" | "playCompleteAudio" | "stopAudio">;

export interface TTSHandlers {
  onOpen: () => void;
  onAudio: (audio: Uint8Array) => void;
  onError: (error: Error) => void;
  onClose: () => void;
  onTaskStarted: () => void;
  onTaskFinished: () => void;
  /** The whole audio of the task that ended. */
  onComplete: (audio: Uint8Array) => void;
}
export type TTSEventName = keyof TTSHandlers;

export interface TTSClientOptions {
  createSocket?: (url: string) => TTSSocket;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// Checked by shape, not by class: frames may come from another realm (a worker, a test runtime).
function isArrayBuffer(value: unknown): value is ArrayBuffer {
  return Object.prototype.toString.call(value) === "[object ArrayBuffer]";
}

function isBlobLike(value: unknown): value is Blob {
  return isRecord(value) && typeof value.arrayBuffer === "function" && typeof value.size === "number";
}

export class TTSWebSocketClient {
  private readonly url: string;
  private readonly config: TTSConfig;
  private readonly createSocket: (url: string) => TTSSocket;
  private readonly handlers: Partial<TTSHandlers> = {};
  private socket: TTSSocket | null = null;
  private connecting: Promise<void> | null = null;
  private pieces: Uint8Array[] = [];
  private taskId = "";
  private taskStarted = false;
  private player: TTSPlayer | null = null;
  private waitingText = "";
  /** A finish asked for before the task started goes out right after the waiting text. */
  private finishWaiting = false;
  private ignoreAudio = false;
  private synthesisCleanup: (() => void) | null = null;
  private synthesisReject: ((error: Error) => void) | null = null;
  private finalizeTimer: ReturnType<typeof setTimeout> | null = null;
  private awaitingDrain = false;
  /** Blob frames are read asynchronously; later frames wait for them so the order holds. */
  private inbox: Promise<void> | null = null;

  constructor(url?: string, config: Partial<TTSConfig> = {}, options: TTSClientOptions = {}) {
    this.url = url ?? getTtsStreamUrl();
    this.config = { ...DEFAULT_TTS_CONFIG, ...config };
    this.createSocket = options.createSocket ?? ((address) => new WebSocket(address));
  }

  on<E extends TTSEventName>(event: E, handler: TTSHandlers[E] | undefined): void {
    this.handlers[event] = handler;
  }

  setAudioPlayer(player: TTSPlayer | null): void {
    this.player = player;
    player?.setPlaybackRate(this.config.speed ?? 1);
  }

  get isConnected(): boolean {
    return this.socket?.readyState === OPEN;
  }

  get readyState(): number {
    return this.socket?.readyState ?? CLOSED;
  }

  connect(): Promise<void> {
    if (this.socket?.readyState === OPEN) return Promise.resolve();
    if (this.connecting) return this.connecting;
    const socket = this.createSocket(this.url);
    socket.binaryType = "arraybuffer";
    this.socket = socket;
    const attempt = new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => {
        if (this.socket !== socket || socket.readyState !== CONNECTING) return;
        this.dropSocket(socket);
        reject(new TTSError("Connection timed out", "error.client.connectionTimeout"));
      }, TTS_CONNECT_TIMEOUT_MS);
      socket.onopen = () => {
        clearTimeout(timer);
        if (this.socket !== socket) return;
        this.handlers.onOpen?.();
        resolve();
      };
      socket.onerror = () => {
        clearTimeout(timer);
        if (this.socket !== socket) return;
        const error = new TTSError("TTS WebSocket connection failed");
        this.handlers.onError?.(error);
        reject(error);
      };
      socket.onclose = () => {
        clearTimeout(timer);
        if (this.socket !== socket) return;
        this.socket = null;
        this.taskStarted = false;
        this.handlers.onClose?.();
        reject(new TTSError("TTS WebSocket connection failed"));
      };
      socket.onmessage = (event) => {
        if (this.socket === socket) this.receive(event.data);
      };
    });
    this.connecting = attempt;
    const settle = () => {
      if (this.connecting === attempt) this.connecting = null;
    };
    attempt.then(settle, settle);
    return attempt;
  }

  /** Speaks one text as a task of its own; resolves with all its MP3 bytes. */
  synthesize(text: string): Promise<Uint8Array> {
    if (!this.isConnected) return Promise.reject(new TTSError("TTS WebSocket is not connected"));
    if (text.trim() === "") return Promise.reject(new TTSError("Text content cannot be empty"));
    this.cancelSynthesis();
    this.clearFinalize();
    this.ignoreAudio = false;
    this.pieces = [];

    return new Promise<Uint8Array>((resolve, reject) => {
      const saved = {
        onComplete: this.handlers.onComplete,
        onError: this.handlers.onError,
        onTaskStarted: this.handlers.onTaskStarted,
      };
      const timer = setTimeout(() => {
        cleanup();
        this.scheduleFinalize();
        reject(new TTSError("Speech synthesis timed out", "error.client.speechSynthesisTimeout"));
      }, TTS_SYNTHESIS_TIMEOUT_MS);
      const cleanup = () => {
        clearTimeout(timer);
        Object.assign(this.handlers, saved);
        this.synthesisCleanup = null;
        this.synthesisReject = null;
      };
      const sendText = () => {
        this.send(continueTaskFrame(this.taskId, text));
        this.send(finishTaskFrame(this.taskId));
      };
      this.handlers.onTaskStarted = sendText;
      this.handlers.onComplete = (audio) => {
        cleanup();
        this.scheduleFinalize();
        resolve(audio);
      };
      this.handlers.onError = (error) => {
        cleanup();
        this.scheduleFinalize();
        reject(error);
      };
      this.synthesisCleanup = cleanup;
      this.synthesisReject = (error) => {
        cleanup();
        reject(error);
      };
      if (this.taskStarted) sendText();
      else this.startTask();
    });
  }

  /** Starts a task for text that arrives in pieces (`streamChunk`, then `sendFinishTask`). */
  async startStreaming(): Promise<void> {
    await this.connect();
    this.clearFinalize();
    this.ignoreAudio = false;
    this.waitingText = "";
    this.finishWaiting = false;
    this.startTask();
  }

  streamChunk(text: string): void {
    if (!text) return;
    if (this.taskStarted) this.send(continueTaskFrame(this.taskId, text));
    else this.waitingText += text;
  }

  sendFinishTask(): void {
    if (this.taskStarted) this.send(finishTaskFrame(this.taskId));
    else if (this.socket) this.finishWaiting = true;
  }

  /** Stops playback and drops the rest of the current task; its late audio is ignored. */
  interruptCurrentTask(): void {
    this.clearFinalize();
    this.ignoreAudio = true;
    this.waitingText = "";
    this.finishWaiting = false;
    this.pieces = [];
    this.player?.stopAudio();
    this.cancelSynthesis();
    if (this.taskStarted) this.send(finishTaskFrame(this.taskId));
  }

  disconnect({ stopAudio = true }: { stopAudio?: boolean } = {}): void {
    const socket = this.socket;
    if (socket && this.taskStarted) this.send(finishTaskFrame(this.taskId));
    this.socket = null;
    this.connecting = null;
    if (socket) this.dropSocket(socket);
    this.clearFinalize();
    // No more audio can come: what is buffered plays to its end.
    if (stopAudio) this.player?.stopAudio();
    else this.player?.finalizeStream();
    this.taskStarted = false;
    this.ignoreAudio = false;
    this.waitingText = "";
    this.finishWaiting = false;
    this.pieces = [];
    this.inbox = null;
    this.cancelSynthesis();
  }

  stop(): void {
    this.disconnect();
  }

  // ----- incoming

  private receive(data: unknown): void {
    if (isBlobLike(data)) {
      const read = data.arrayBuffer();
      this.enqueue(() => read.then((buffer) => this.onAudio(new Uint8Array(buffer))));
      return;
    }
    if (this.inbox) this.enqueue(() => this.handle(data));
    else this.handle(data);
  }

  private enqueue(step: () => void | Promise<void>): void {
    const socket = this.socket;
    const next = (this.inbox ?? Promise.resolve())
      .then(() => (this.socket === socket ? step() : undefined))
      .catch((error: unknown) => console.warn("Read-aloud frame not handled:", error));
    this.inbox = next;
    void next.then(() => {
      if (this.inbox === next) this.inbox = null;
    });
  }

  private handle(data: unknown): void {
    if (isArrayBuffer(data)) return this.onAudio(new Uint8Array(data));
    if (ArrayBuffer.isView(data)) return this.onAudio(new Uint8Array(data.buffer, data.byteOffset, data.byteLength));
    if (typeof data !== "string") return;
    let frame: unknown;
    try {
      frame = JSON.parse(data);
    } catch {
      frame = undefined;
    }
    if (!isRecord(frame)) {
      this.handlers.onError?.(new TTSError("Failed to parse message"));
      return;
    }
    const header = isRecord(frame.header) ? frame.header : null;
    if (!header) return this.onHeaderless(frame);
    switch (header.event) {
      case "task-started":
        return this.onTaskStarted();
      case "task-finished":
        return this.onTaskEnded(true);
      case "task-failed": {
        this.taskStarted = false;
        const message = [header.error_message, header.error_code].find((v) => typeof v === "string" && v !== "");
        this.handlers.onError?.(new TTSError(typeof message === "string" ? message : "TTS任务失败"));
        // What is already buffered keeps playing.
        this.disconnect({ stopAudio: false });
        return;
      }
      default:
        return; // "result-generated" and anything newer carry nothing the player needs
    }
  }

  private onHeaderless(frame: Record<string, unknown>): void {
    if (frame.error !== undefined && frame.error !== null) {
      this.handlers.onError?.(new TTSError(String(frame.error)));
      return;
    }
    if (typeof frame.audio === "string") {
      const audio = decodeBase64Audio(frame.audio);
      if (audio.byteLength > 0) this.onAudio(audio);
    }
    // "done" ends the task as "task-finished" does.
    if (frame.done === true) this.onTaskEnded(false);
  }

  private onTaskStarted(): void {
    this.taskStarted = true;
    this.handlers.onTaskStarted?.();
    if (this.waitingText) {
      const text = this.waitingText;
      this.waitingText = "";
      this.send(continueTaskFrame(this.taskId, text));
    }
    if (this.finishWaiting) {
      this.finishWaiting = false;
      this.send(finishTaskFrame(this.taskId));
    }
  }

  private onTaskEnded(finished: boolean): void {
    this.taskStarted = false;
    const interrupted = this.ignoreAudio;
    this.ignoreAudio = false;
    const pieces = this.pieces;
    this.pieces = [];
    const audio = joinPieces(pieces);
    const player = this.player;
    if (!interrupted && player && pieces.length > 0) {
      if (player.canStream("mp3")) {
        // The media source may end once the last appended piece is in.
        if (!this.synthesisCleanup) this.scheduleFinalize();
      } else {
        player.playCompleteAudio(audio, "mp3").catch((error: Error) => this.handlers.onError?.(error));
      }
    }
    if (finished) this.handlers.onTaskFinished?.();
    this.handlers.onComplete?.(audio);
  }

  private onAudio(audio: Uint8Array): void {
    if (this.ignoreAudio || audio.byteLength === 0) return;
    if (this.awaitingDrain) this.scheduleFinalize();
    this.pieces.push(audio);
    this.handlers.onAudio?.(audio);
    const player = this.player;
    // Base64 pieces are audio like any other: a streaming page must not stay silent on them.
    if (player?.canStream("mp3")) {
      player.playAudio(audio, "mp3").catch((error: unknown) => console.warn("Read-aloud piece not played:", error));
    }
  }

  // ----- outgoing

  private startTask(): void {
    this.taskId = createTtsTaskId();
    this.taskStarted = false;
    const frame = runTaskFrame(this.taskId, this.config);
    if (this.socket?.readyState !== OPEN) {
      this.handlers.onError?.(new TTSError("Failed to send command: TTS WebSocket is not connected"));
      return;
    }
    try {
      this.socket.send(JSON.stringify(frame));
    } catch (error) {
      this.handlers.onError?.(new TTSError(`Failed to send command: ${error instanceof Error ? error.message : String(error)}`));
    }
  }

  /** Task frames go out only on an open socket; a failure to send them is the socket's to report. */
  private send(frame: TTSFrame): void {
    if (this.socket?.readyState !== OPEN) return;
    try {
      this.socket.send(JSON.stringify(frame));
    } catch (error) {
      console.warn("Read-aloud command not sent:", error);
    }
  }

  private dropSocket(socket: TTSSocket): void {
    socket.onopen = null;
    socket.onmessage = null;
    socket.onerror = null;
    socket.onclose = null;
    try {
      socket.close();
    } catch {
      // Closing twice is harmless.
    }
  }

  private cancelSynthesis(): void {
    const reject = this.synthesisReject;
    if (reject) reject(createTTSInterruptedError());
  }

  private scheduleFinalize(): void {
    if (this.finalizeTimer) clearTimeout(this.finalizeTimer);
    this.awaitingDrain = true;
    this.finalizeTimer = setTimeout(() => {
      this.finalizeTimer = null;
      this.awaitingDrain = false;
      this.player?.finalizeStream();
    }, TTS_FINALIZE_QUIET_MS);
  }

  private clearFinalize(): void {
    if (this.finalizeTimer) clearTimeout(this.finalizeTimer);
    this.finalizeTimer = null;
    this.awaitingDrain = false;
  }
}
