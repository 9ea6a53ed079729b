/**
 * Audio straight to ElevenLabs realtime speech-to-text: PCM chunks as base64 JSON frames,
 * interim and committed transcripts back as the service's sentences.
 */
import type { DirectSpeechContext, SpeechAudio, WebSocketLike } from "../speechSocket";
import { audioBytes, bytesToBase64, DirectLink, isBlob } from "./directLink";
import { elevenLabsRealtimeUrl } from "./elevenLabsUrl";

export const ELEVENLABS_FINAL_RESULT_TIMEOUT_MS = 10_000;
/** More than this waiting in the provider socket means the network cannot keep up with real time. */
export const ELEVENLABS_MAX_BUFFERED_BYTES = 1_048_576;

const OPEN = 1;
const REJECTIONS = new Set(["auth_error", "quota_exceeded", "rate_limited", "transcriber_error"]);

export interface ElevenLabsLinkOptions {
  baseUrl: string;
  createSocket: (url: string) => WebSocketLike;
}

function isRejection(frame: Record<string, unknown>): boolean {
  if (frame.error !== undefined && frame.error !== null) return true;
  const type = frame.message_type;
  return typeof type === "string" && (REJECTIONS.has(type) || type.endsWith("_error"));
}

export class ElevenLabsLink extends DirectLink {
  readonly finalResultTimeoutMs = ELEVENLABS_FINAL_RESULT_TIMEOUT_MS;

  private socket: WebSocketLike | null = null;
  /** Earlier conversation, sent once with the first audio so the provider has context. */
  private hint: string;
  private hintSent = false;
  private pendingAudio = false;

  constructor(
    private readonly direct: Record<string, unknown>,
    context: DirectSpeechContext,
    private readonly options: ElevenLabsLinkOptions,
  ) {
    super(context);
    this.hint = typeof direct.context === "string" ? direct.context : "";
  }

  override get bufferedAmount(): number | undefined {
    return this.socket && this.socket.readyState === OPEN ? this.socket.bufferedAmount : undefined;
  }

  renew(): void {
    // Only Azure tokens are renewed; a refresh here is not meant for this link.
    this.fail("Invalid speech token refresh");
  }

  protected connect(): void {
    let socket: WebSocketLike;
    try {
      socket = this.options.createSocket(elevenLabsRealtimeUrl(this.options.baseUrl, this.direct));
    } catch {
      this.fail("Speech provider connection failed");
      return;
    }
    this.socket = socket;
    socket.onmessage = (event) => this.handleMessage(event.data);
    socket.onerror = () => this.fail("Speech provider connection failed");
    socket.onclose = () => {
      if (!this.finishing) this.fail("Speech provider disconnected");
    };
  }

  protected sendAudio(audio: SpeechAudio): void {
    const socket = this.socket;
    if (!socket || socket.readyState !== OPEN) return;
    if (isBlob(audio)) {
      this.fail("Unsupported audio format");
      return;
    }
    if (socket.bufferedAmount > ELEVENLABS_MAX_BUFFERED_BYTES) {
      this.fail("Speech connection cannot keep up with audio");
      return;
    }
    const frame: Record<string, unknown> = {
      message_type: "input_audio_chunk",
      audio_base_64: bytesToBase64(audioBytes(audio)),
      sample_rate: 16000,
    };
    if (!this.hintSent && this.hint !== "") frame.previous_text = this.hint;
    this.hintSent = true;
    socket.send(JSON.stringify(frame));
    this.pendingAudio = true;
  }

  protected beginFinish(): void {
    const socket = this.socket;
    // Everything sent so far is already in a committed transcript.
    if (!this.pendingAudio || !socket || socket.readyState !== OPEN) {
      this.endTask();
      return;
    }
    socket.send(JSON.stringify({ message_type: "input_audio_chunk", audio_base_64: "", sample_rate: 16000, commit: true }));
    this.waitForFinalTranscript();
  }

  protected closeProvider(): void {
    const socket = this.socket;
    this.socket = null;
    if (!socket) return;
    socket.onmessage = null;
    socket.onerror = null;
    socket.onclose = null;
    if (socket.readyState <= OPEN) {
      try {
        socket.close();
      } catch (error) {
        console.warn("Failed to close the speech provider socket:", error);
      }
    }
  }

  private handleMessage(data: unknown): void {
    if (this.closed) return;
    let frame: unknown;
    try {
      frame = typeof data === "string" ? JSON.parse(data) : undefined;
    } catch {
      frame = undefined;
    }
    if (typeof frame !== "object" || frame === null || Array.isArray(frame)) {
      this.fail("Invalid speech transcript");
      return;
    }
    const message = frame as Record<string, unknown>;
    if (isRejection(message)) {
      this.fail("Speech provider rejected the session");
      return;
    }
    const text = typeof message.text === "string" ? message.text : "";
    switch (message.message_type) {
      case "session_started":
        this.reportStarted();
        return;
      case "partial_transcript":
        if (text !== "") this.reportSentence({ text, begin_time: 0, end_time: null, sentence_end: false });
        return;
      case "committed_transcript":
        if (text !== "") this.reportSentence({ text, begin_time: 0, end_time: 0, sentence_end: true });
        this.advanceIndex();
        this.pendingAudio = false;
        if (this.finishing) this.endTask();
        return;
      default:
        return;
    }
  }
}
