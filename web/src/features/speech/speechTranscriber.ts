/**
 * One recognition task at a time over the speech socket: audio is queued until the
 * service has started the task, results become partial and final sentences, a
 * dropped connection is retried with growing waits, and a finish waits for the
 * last result when the service supports it.
 */
import mitt, { type Emitter } from "mitt";
import {
  finishTaskFrame,
  frameEvent,
  frameSentence,
  parseFrame,
  runTaskFrame,
  type SpeechFrame,
} from "./speechFrames";
import { DEFAULT_FINAL_RESULT_TIMEOUT_MS, SOCKET_STATE, SpeechSocket, type SpeechAudio } from "./speechSocket";
import { createTaskId, getAsrStreamUrl } from "./speechUrls";

export const MAX_RECONNECT_ATTEMPTS = 5;
export const RECONNECT_BASE_DELAY_MS = 1_000;
export const RECONNECT_MAX_DELAY_MS = 30_000;

export const SPEECH_SERVICE_FAILED_KEY = "error.client.speechServiceFailed";
export const SPEECH_RECONNECT_EXHAUSTED_KEY = "error.client.speechReconnectExhausted";

export interface PartialSentence {
  id: string;
  content: string;
  prefetch?: boolean;
}

export interface FinalSentence {
  id: string;
  content: string;
}

export type SpeechTranscriberEvents = {
  onSentence: PartialSentence;
  onSentenceEnd: FinalSentence;
  onError: unknown;
  onStop: void;
};

export class SpeechError extends Error {
  readonly i18nKey?: string;

  constructor(message: string, i18nKey?: string) {
    super(message);
    this.name = "SpeechError";
    this.i18nKey = i18nKey;
  }
}

/**
 * Raised once the automatic reconnects are used up. Recognition stays off until the
 * page calls `preconnect()` (or starts a new session), so the page must tell the user.
 */
export class SpeechReconnectExhaustedError extends SpeechError {
  readonly attempts: number;

  constructor(attempts: number) {
    super(`Speech recognition stopped after ${attempts} failed reconnect attempts`, SPEECH_RECONNECT_EXHAUSTED_KEY);
    this.name = "SpeechReconnectExhaustedError";
    this.attempts = attempts;
  }
}

export interface SpeechTranscriberOptions {
  languageCode?: string;
  languageName?: string;
  recordId?: string | number;
  position?: string;
  interviewEndpointing?: boolean;
}

export interface SpeechTranscriberDeps {
  createSocket?: (url: string) => SpeechSocket;
}

export function reconnectDelayMs(attempt: number): number {
  return Math.min(RECONNECT_BASE_DELAY_MS * 2 ** (attempt - 1), RECONNECT_MAX_DELAY_MS);
}

interface PendingFinish {
  promise: Promise<void>;
  resolve: () => void;
  timer: ReturnType<typeof setTimeout>;
}

export class SpeechTranscriber {
  readonly emitter: Emitter<SpeechTranscriberEvents> = mitt<SpeechTranscriberEvents>();

  private readonly options: Required<Omit<SpeechTranscriberOptions, "recordId">> & { recordId?: string | number };
  private readonly createSocket: (url: string) => SpeechSocket;

  private socket: SpeechSocket | null = null;
  private started = false;
  private gracefulFinish = false;
  private closeRequested = false;
  private blocked = false;
  private destroyed = false;

  private taskId = "";
  private sentencePrefix = "";
  private localIndex = 0;
  private queue: SpeechAudio[] = [];

  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private reconnectAttempts = 0;
  private exhaustionReported = false;
  private finish: PendingFinish | null = null;

  constructor(options: SpeechTranscriberOptions = {}, deps: SpeechTranscriberDeps = {}) {
    this.options = {
      languageCode: options.languageCode ?? "",
      languageName: options.languageName ?? "",
      recordId: options.recordId,
      position: options.position ?? "",
      interviewEndpointing: options.interviewEndpointing === true,
    };
    this.createSocket = deps.createSocket ?? ((url) => new SpeechSocket(url));
  }

  preconnect(): void {
    this.settleFinish();
    this.cancelReconnect();
    this.resetReconnects();
    this.blocked = false;
    this.connect();
  }

  sendAudio(chunk: SpeechAudio): void {
    if (this.destroyed || this.finish || this.blocked) return;
    this.connect();
    this.queue.push(chunk);
    if (this.started) this.flushQueue();
  }

  finishSession(): Promise<void> | undefined {
    if (this.finish) return this.finish.promise;
    const socket = this.socket;
    if (!this.gracefulFinish || !this.started || !socket || socket.readyState !== SOCKET_STATE.OPEN) {
      this.stopSession();
      return undefined;
    }
    const timeoutMs = socket.finalResultTimeoutMs || DEFAULT_FINAL_RESULT_TIMEOUT_MS;
    let resolve!: () => void;
    const promise = new Promise<void>((done) => (resolve = done));
    const timer = setTimeout(() => this.settleFinish(new SpeechError("Speech final result timed out")), timeoutMs);
    this.finish = { promise, resolve, timer };
    this.cancelReconnect();
    socket.send(JSON.stringify(finishTaskFrame(this.taskId)));
    return promise;
  }

  stopSession(emitStop = true, resetBlocked = true): void {
    if (this.finish) {
      const finish = this.finish;
      this.finish = null;
      clearTimeout(finish.timer);
      finish.resolve();
    }
    this.cancelReconnect();
    this.resetReconnects();
    if (resetBlocked) this.blocked = false;
    const socket = this.socket;
    if (socket) {
      if (socket.readyState === SOCKET_STATE.OPEN && this.started) {
        socket.send(JSON.stringify(finishTaskFrame(this.taskId)));
      }
      this.closeRequested = true;
      if (socket.readyState !== SOCKET_STATE.CLOSED) socket.close();
    }
    this.socket = null;
    this.queue = [];
    this.started = false;
    if (emitStop) this.emitter.emit("onStop");
  }

  destroy(): void {
    this.destroyed = true;
    this.stopSession(false);
    this.emitter.all.clear();
  }

  // -------------------------------------------------------------------------

  private connect(): void {
    if (this.blocked || this.destroyed) return;
    if (this.socket && this.socket.readyState < SOCKET_STATE.CLOSING) return;
    this.started = false;
    this.gracefulFinish = false;
    this.closeRequested = false;
    this.taskId = createTaskId();
    this.localIndex = 0;

    const socket = this.createSocket(
      getAsrStreamUrl({
        language: this.options.languageName,
        languageCode: this.options.languageCode,
        recordId: this.options.recordId,
        position: this.options.position,
      }),
    );
    this.socket = socket;
    socket.onopen = () => {
      if (this.socket !== socket) {
        socket.close();
        return;
      }
      socket.send(
        JSON.stringify(
          runTaskFrame({
            taskId: this.taskId,
            languageCode: this.options.languageCode,
            interviewEndpointing: this.options.interviewEndpointing,
          }),
        ),
      );
    };
    socket.onmessage = (event) => {
      if (this.socket === socket && typeof event.data === "string") this.handleFrame(event.data);
    };
    socket.onerror = () => {
      if (this.socket === socket) this.handleConnectionError();
    };
    socket.onclose = () => {
      if (this.socket === socket) this.handleClose();
    };
  }

  private handleFrame(data: string): void {
    const frame = parseFrame(data);
    if (!frame) return;
    if (frame.error !== undefined && frame.error !== null) {
      this.emitter.emit("onError", new SpeechError(String(frame.error)));
    }
    switch (frameEvent(frame)) {
      case "task-started":
        this.gracefulFinish = frame.header?.audio_stream_mode === "continuous";
        this.resetReconnects();
        this.started = true;
        this.sentencePrefix = createTaskId();
        this.flushQueue();
        break;
      case "result-generated":
        this.handleResult(frame);
        break;
      case "task-failed":
        this.handleTaskFailed(frame);
        break;
      case "task-finished":
        if (this.finish) this.settleFinish();
        else this.started = false;
        break;
      default:
        break;
    }
  }

  private handleResult(frame: SpeechFrame): void {
    const sentence = frameSentence(frame);
    if (!sentence || sentence.heartbeat) return;
    const hasIndex = typeof sentence.index === "number";
    const id = `${this.sentencePrefix}_${hasIndex ? sentence.index : this.localIndex}`;
    const content = typeof sentence.text === "string" ? sentence.text : "";
    const isFinal = sentence.sentence_end === true || (sentence.end_time !== undefined && sentence.end_time !== null);
    if (isFinal) {
      if (!hasIndex) this.localIndex += 1;
      this.emitter.emit("onSentenceEnd", { id, content });
    } else {
      this.emitter.emit("onSentence", { id, content, prefetch: sentence.prefetch });
    }
  }

  private handleTaskFailed(frame: SpeechFrame): void {
    const message = frame.header?.error_message || frame.error_message;
    if (this.finish) {
      this.settleFinish(new SpeechError(message || "NLS stop failed"));
      return;
    }
    this.started = false;
    this.blocked = true;
    this.dropSocket();
    this.emitter.emit("onError", new SpeechError(message || "ASR任务失败"));
    this.scheduleReconnect();
  }

  private handleConnectionError(): void {
    if (this.finish) {
      this.settleFinish(new SpeechError("Speech connection failed while finishing"));
      return;
    }
    this.blocked = true;
    this.started = false;
    this.emitter.emit(
      "onError",
      new SpeechError("Failed to connect to the speech recognition service", SPEECH_SERVICE_FAILED_KEY),
    );
    this.scheduleReconnect();
  }

  private handleClose(): void {
    if (this.finish) {
      this.settleFinish(new SpeechError("Speech connection closed before final result"));
      return;
    }
    if (!this.closeRequested) {
      this.blocked = true;
      this.scheduleReconnect();
    }
    this.socket = null;
    this.started = false;
    this.emitter.emit("onStop");
  }

  private settleFinish(error?: unknown): void {
    const finish = this.finish;
    if (!finish) return;
    this.finish = null;
    clearTimeout(finish.timer);
    if (error) this.emitter.emit("onError", error);
    // The task is over either way; stopping must not send a second finish-task.
    this.started = false;
    this.stopSession();
    finish.resolve();
  }

  private flushQueue(): void {
    const socket = this.socket;
    while (this.queue.length > 0 && socket && socket.readyState === SOCKET_STATE.OPEN) {
      socket.send(this.queue.shift()!);
    }
  }

  private dropSocket(): void {
    const socket = this.socket;
    this.socket = null;
    this.queue = [];
    if (socket && socket.readyState !== SOCKET_STATE.CLOSED) socket.close();
  }

  private scheduleReconnect(): void {
    if (this.destroyed || this.closeRequested || this.reconnectTimer !== null) return;
    if (this.reconnectAttempts >= MAX_RECONNECT_ATTEMPTS) {
      // Going quiet here would leave a live interview without transcription and no sign of it.
      if (!this.exhaustionReported) {
        this.exhaustionReported = true;
        this.emitter.emit("onError", new SpeechReconnectExhaustedError(this.reconnectAttempts));
      }
      return;
    }
    this.reconnectAttempts += 1;
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      this.blocked = false;
      this.connect();
    }, reconnectDelayMs(this.reconnectAttempts));
  }

  private cancelReconnect(): void {
    if (this.reconnectTimer !== null) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  private resetReconnects(): void {
    this.reconnectAttempts = 0;
    this.exhaustionReported = false;
  }
}
