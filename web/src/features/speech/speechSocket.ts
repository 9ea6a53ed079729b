/**
 * A WebSocket look-alike over the service's speech socket. The service may hand the
 * audio over to an outside provider ("direct-speech"); the adapter then sends audio
 * there while the service socket stays open as the control channel, and reports the
 * provider's results in the service's own frame vocabulary.
 */
import { createDirectSpeechOpener } from "./direct";
import { frameEvent, parseFrame, type SpeechFrame } from "./speechFrames";
import { getAzureRegion } from "./speechUrls";

export const SPEECH_AUTHORIZATION_TIMEOUT_MS = 30_000;
export const DEFAULT_FINAL_RESULT_TIMEOUT_MS = 10_000;
export const DIRECT_SPEECH_PROTOCOL = 2;

const CONNECTING = 0;
const OPEN = 1;
const CLOSING = 2;
const CLOSED = 3;

export type SpeechAudio = ArrayBufferLike | ArrayBufferView | Blob;

/** The part of the browser WebSocket the adapter uses; tests pass a fake. */
export interface WebSocketLike {
  readonly readyState: number;
  readonly bufferedAmount: number;
  binaryType: BinaryType;
  onopen: ((event: Event) => void) | null;
  onclose: ((event: CloseEvent) => void) | null;
  onerror: ((event: Event) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  send(data: string | SpeechAudio): void;
  close(code?: number, reason?: string): void;
}

/** An outside provider's link, opened on the service's word. */
export interface DirectSpeechLink {
  /** The provider socket's backlog; undefined when the provider has no socket of its own open. */
  readonly bufferedAmount: number | undefined;
  readonly finalResultTimeoutMs: number;
  send(data: string | SpeechAudio): void;
  renew(direct: Record<string, unknown>): void;
  close(): void;
}

export interface DirectSpeechContext {
  taskId: string;
  /** Sends a control frame on the service socket. */
  sendControl(frame: SpeechFrame): void;
  /** Reports a provider result as a service frame. */
  deliver(frame: SpeechFrame): void;
  /** Reports a made-up task-failed with the reason and closes everything. */
  fail(reason: string): void;
  /** Closes everything once the provider's task has ended. */
  end(): void;
}

export type DirectSpeechOpener = (direct: Record<string, unknown>, context: DirectSpeechContext) => DirectSpeechLink;

export interface SpeechSocketOptions {
  createSocket?: (url: string) => WebSocketLike;
  /** Provider links; by default the ElevenLabs and Azure links. */
  openDirectLink?: DirectSpeechOpener;
  timeZone?: string;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export class SpeechSocket {
  onopen: ((event: Event) => void) | null = null;
  onclose: ((event: CloseEvent | Event) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;

  private readonly socket: WebSocketLike;
  private readonly options: SpeechSocketOptions;
  private closing = false;
  private closeReported = false;
  private authorizationTimer: ReturnType<typeof setTimeout> | null = null;
  private direct: DirectSpeechLink | null = null;
  private switched = false;
  private directTaskId = "";

  constructor(url: string, options: SpeechSocketOptions = {}) {
    this.options = options;
    this.socket = options.createSocket ? options.createSocket(url) : (new WebSocket(url) as WebSocketLike);
    this.socket.binaryType = "arraybuffer";
    this.socket.onopen = (event) => this.handleOpen(event);
    this.socket.onmessage = (event) => this.handleMessage(event);
    this.socket.onerror = (event) => this.handleError(event);
    this.socket.onclose = (event) => this.handleClose(event);
  }

  get readyState(): number {
    return this.socket.readyState;
  }

  get bufferedAmount(): number {
    return this.direct?.bufferedAmount ?? this.socket.bufferedAmount;
  }

  get finalResultTimeoutMs(): number {
    return this.direct ? this.direct.finalResultTimeoutMs : DEFAULT_FINAL_RESULT_TIMEOUT_MS;
  }

  /** The task id the service gave with a hand-over (empty until then). */
  get taskId(): string {
    return this.directTaskId;
  }

  send(data: string | SpeechAudio): void {
    // Once handed over, nothing the user sends goes to the service, even after the link is gone.
    if (this.switched) {
      this.direct?.send(data);
      return;
    }
    if (typeof data === "string") {
      const frame = parseFrame(data);
      if (frame?.header?.action === "run-task") {
        const payload = isRecord(frame.payload) ? frame.payload : (frame.payload = {});
        const parameters = isRecord(payload.parameters) ? payload.parameters : (payload.parameters = {});
        parameters.azure_region = getAzureRegion(this.options.timeZone);
        parameters.direct_speech_protocol = DIRECT_SPEECH_PROTOCOL;
        this.socket.send(JSON.stringify(frame));
        return;
      }
    }
    this.socket.send(data);
  }

  close(code?: number, reason?: string): void {
    this.closing = true;
    this.stopAuthorizationTimer();
    this.closeDirect();
    if (this.socket.readyState === CONNECTING || this.socket.readyState === OPEN) {
      try {
        this.socket.close(code, reason);
      } catch (error) {
        console.warn("Failed to close the speech socket:", error);
      }
    }
  }

  private handleOpen(event: Event): void {
    this.stopAuthorizationTimer();
    this.authorizationTimer = setTimeout(() => {
      this.authorizationTimer = null;
      this.fail("Speech authorization timed out");
    }, SPEECH_AUTHORIZATION_TIMEOUT_MS);
    this.onopen?.(event);
  }

  private handleMessage(event: MessageEvent): void {
    if (this.closing || this.socket.readyState === CLOSED || this.socket.readyState === CLOSING) return;
    if (typeof event.data !== "string") {
      this.onmessage?.(event);
      return;
    }
    const frame = parseFrame(event.data);
    if (!frame) {
      this.fail("Invalid speech response");
      return;
    }
    const name = frameEvent(frame);
    if (name === "direct-speech") {
      this.stopAuthorizationTimer();
      // A socket hands over once; a second hand-over or one without a token is not trusted.
      const direct = frame.direct;
      if (this.switched || !isRecord(direct) || typeof direct.token !== "string" || direct.token === "") {
        this.fail("Invalid speech authorization");
        return;
      }
      this.switched = true;
      const taskId = frame.header?.task_id;
      this.directTaskId = typeof taskId === "string" ? taskId : "";
      this.openDirect(direct);
      return;
    }
    if (name === "speech-token-refreshed") {
      // The link checks that the token is for its provider and region.
      if (!this.direct || !isRecord(frame.direct)) this.fail("Invalid speech token refresh");
      else this.direct.renew(frame.direct);
      return;
    }
    if (name === "task-started") this.stopAuthorizationTimer();
    this.onmessage?.(event);
    if (name === "task-failed") this.close();
  }

  private handleError(event: Event): void {
    this.closing = true;
    this.closeDirect();
    this.onerror?.(event);
  }

  private handleClose(event: CloseEvent): void {
    this.closing = true;
    this.stopAuthorizationTimer();
    this.closeDirect();
    if (this.closeReported) return;
    this.closeReported = true;
    this.onclose?.(event);
  }

  private openDirect(direct: Record<string, unknown>): void {
    const open = this.options.openDirectLink ?? defaultDirectOpener;
    let link: DirectSpeechLink;
    try {
      link = open(direct, {
        taskId: this.directTaskId,
        sendControl: (frame) => {
          if (!this.closing && this.socket.readyState === OPEN) this.socket.send(JSON.stringify(frame));
        },
        deliver: (frame) => this.deliver(frame),
        fail: (reason) => this.fail(reason),
        end: () => this.close(),
      });
    } catch (error) {
      this.fail(error instanceof Error && error.message ? error.message : "Invalid speech authorization");
      return;
    }
    // The link may have failed while opening; it must not outlive the socket.
    if (this.closing) {
      link.close();
      return;
    }
    this.direct = link;
  }

  private deliver(frame: SpeechFrame): void {
    if (this.closing) return;
    this.onmessage?.(new MessageEvent("message", { data: JSON.stringify(frame) }));
  }

  /** Reports a failure the same way the service would, then closes. */
  private fail(reason: string): void {
    this.deliver({ header: { event: "task-failed", error_message: reason } });
    this.close();
  }

  private closeDirect(): void {
    const direct = this.direct;
    this.direct = null;
    if (!direct) return;
    try {
      direct.close();
    } catch (error) {
      console.warn("Failed to close the speech provider link:", error);
    }
  }

  private stopAuthorizationTimer(): void {
    if (this.authorizationTimer !== null) clearTimeout(this.authorizationTimer);
    this.authorizationTimer = null;
  }
}

const defaultDirectOpener = createDirectSpeechOpener();

export const SOCKET_STATE = { CONNECTING, OPEN, CLOSING, CLOSED } as const;
