/**
 * Azure Speech through its SDK: 16 kHz PCM pushed into the recognizer no faster than real time
 * (after a short burst), interim and final results reported as sentences.
 *
 * The SDK comes in as a parameter so this file stays free of it: the page loads the SDK and this
 * class together (`azureSpeechSdk.ts`) only when a session is handed to Azure.
 */
import type { ProviderSentence } from "./directLink";

export const AZURE_SPEECH_REGIONS = [
  "westus2",
  "westeurope",
  "northeurope",
  "swedencentral",
  "japaneast",
  "southeastasia",
] as const;

/** 16 kHz × 16-bit mono: 32 bytes of audio per millisecond. */
export const PCM_BYTES_PER_MS = 32;
/** Two seconds may go out at once; after that, real time. */
export const MAX_WRITE_ALLOWANCE_BYTES = 64_000;
/** Sixteen seconds of audio at most waiting to be written. */
export const MAX_QUEUED_BYTES = 16 * 32_000;
export const DRAIN_RETRY_MS = 20;
/** How many final results are remembered to drop the SDK's repeats. */
export const MAX_REMEMBERED_FINALS = 256;
export const DEFAULT_SEGMENTATION_SILENCE_MS = 800;

// ---- the part of the SDK this transport uses (names as the SDK has them)

export interface AzureRecognitionResult {
  readonly resultId: string;
  readonly reason: number;
  readonly text: string;
  readonly offset: number;
  readonly duration: number;
}

/** The SDK's event handlers; recognition events carry `result`, cancellations `reason`. */
type SdkHandler = ((sender: any, event: any) => void) | undefined;

export interface AzureRecognizer {
  authorizationToken: string;
  sessionStarted: SdkHandler;
  sessionStopped: SdkHandler;
  recognizing: SdkHandler;
  recognized: SdkHandler;
  canceled: SdkHandler;
  startContinuousRecognitionAsync(cb?: () => void, err?: (error: string) => void): void;
  close(cb?: () => void, errorCb?: (error: string) => void): void;
}

export interface AzurePushStream {
  write(dataBuffer: ArrayBuffer): void;
  close(): void;
}

export interface AzureSpeechConfig {
  speechRecognitionLanguage: string;
  setProperty(name: any, value: string): void;
}

export interface AzureSpeechSdk {
  SpeechConfig: { fromAuthorizationToken(authorizationToken: string, region: string): AzureSpeechConfig };
  AudioStreamFormat: { getWaveFormatPCM(samplesPerSecond: number, bitsPerSample: number, channels: number): any };
  AudioInputStream: { createPushStream(format?: any): AzurePushStream };
  AudioConfig: { fromStreamInput(audioStream: any): any };
  SpeechRecognizer: new (speechConfig: any, audioConfig?: any) => AzureRecognizer;
  PhraseListGrammar: { fromRecognizer(recognizer: any): { addPhrase(phrase: string): void; setWeight(weight: number): void } };
  PropertyId: { Speech_SegmentationSilenceTimeoutMs: any };
  ResultReason: { RecognizedSpeech: any };
  CancellationReason: { Error: any };
}

export interface AzureSpeechCallbacks {
  started(): void;
  sentence(sentence: ProviderSentence): void;
  stopped(): void;
  failed(text: string): void;
}

/** What the Azure link holds; the class below, or a fake in tests. */
export interface AzureSpeechTransportHandle {
  send(chunk: Uint8Array): void;
  finish(): number;
  renew(token: string): void;
  close(): void;
}

export type CreateAzureSpeechTransport = (
  direct: Record<string, unknown>,
  callbacks: AzureSpeechCallbacks,
) => AzureSpeechTransportHandle;

export interface AzureSpeechTransportOptions {
  /** Milliseconds on a monotonic clock. */
  now?: () => number;
}

function finiteNumber(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

/** The SDK's offsets and durations are 100-nanosecond ticks. */
const ticksToMs = (ticks: number) => ticks / 10_000;

export class AzureSpeechTransport implements AzureSpeechTransportHandle {
  private readonly recognizer: AzureRecognizer;
  private readonly stream: AzurePushStream;
  private readonly now: () => number;

  private closed = false;
  private finishing = false;
  private inputClosed = false;
  private readonly finals = new Set<string>();

  private allowance = MAX_WRITE_ALLOWANCE_BYTES;
  private lastWrite: number;
  private queue: Uint8Array[] = [];
  private queuedBytes = 0;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    direct: Record<string, unknown>,
    private readonly callbacks: AzureSpeechCallbacks,
    sdk: AzureSpeechSdk,
    options: AzureSpeechTransportOptions = {},
  ) {
    this.now = options.now ?? (() => performance.now());
    this.lastWrite = this.now();
    const token = direct.token;
    const region = direct.region;
    if (
      typeof token !== "string" ||
      token === "" ||
      typeof region !== "string" ||
      !(AZURE_SPEECH_REGIONS as readonly string[]).includes(region)
    ) {
      throw new Error("Invalid Azure speech authorization");
    }

    const config = sdk.SpeechConfig.fromAuthorizationToken(token, region);
    if (typeof direct.language === "string" && direct.language !== "") config.speechRecognitionLanguage = direct.language;
    const silence = finiteNumber(direct.segmentation_silence_ms);
    config.setProperty(
      sdk.PropertyId.Speech_SegmentationSilenceTimeoutMs,
      String(silence !== undefined && silence > 0 ? Math.round(silence) : DEFAULT_SEGMENTATION_SILENCE_MS),
    );

    this.stream = sdk.AudioInputStream.createPushStream(sdk.AudioStreamFormat.getWaveFormatPCM(16000, 16, 1));
    this.recognizer = new sdk.SpeechRecognizer(config, sdk.AudioConfig.fromStreamInput(this.stream));

    const phrases = sdk.PhraseListGrammar.fromRecognizer(this.recognizer);
    if (Array.isArray(direct.phrases)) {
      for (const phrase of direct.phrases) if (typeof phrase === "string" && phrase !== "") phrases.addPhrase(phrase);
    }
    phrases.setWeight(finiteNumber(direct.phrase_weight) ?? 1);

    const recognizedSpeech = sdk.ResultReason.RecognizedSpeech;
    const cancelledByError = sdk.CancellationReason.Error;
    this.recognizer.sessionStarted = () => {
      if (!this.closed && !this.finishing) this.callbacks.started();
    };
    this.recognizer.recognizing = (_sender, event: { result?: AzureRecognitionResult }) => {
      const result = event.result;
      if (this.closed || !result?.text) return;
      this.callbacks.sentence({ text: result.text, begin_time: ticksToMs(result.offset), end_time: null, sentence_end: false });
    };
    this.recognizer.recognized = (_sender, event: { result?: AzureRecognitionResult }) => {
      const result = event.result;
      if (this.closed || !result?.text || result.reason !== recognizedSpeech) return;
      if (!this.rememberFinal(`${result.resultId}:${result.offset}:${result.duration}`)) return;
      this.callbacks.sentence({
        text: result.text,
        begin_time: ticksToMs(result.offset),
        end_time: ticksToMs(result.offset + result.duration),
        sentence_end: true,
      });
    };
    this.recognizer.sessionStopped = () => {
      if (!this.closed) this.callbacks.stopped();
    };
    this.recognizer.canceled = (_sender, event: { reason?: unknown }) => {
      if (!this.closed && event.reason === cancelledByError) {
        this.callbacks.failed("Azure speech connection failed or account quota was reached");
      }
    };
    this.recognizer.startContinuousRecognitionAsync(undefined, () => {
      if (!this.closed) this.callbacks.failed("Azure speech could not start");
    });
  }

  /** Queues PCM for paced writing; throws when the audio is not 16-bit or the queue is full. */
  send(chunk: Uint8Array): void {
    if (this.closed || this.finishing) return;
    if (chunk.byteLength % 2 !== 0) throw new Error("Speech audio must be 16-bit PCM");
    if (chunk.byteLength === 0) return;
    if (this.queuedBytes + chunk.byteLength > MAX_QUEUED_BYTES) {
      throw new Error("Speech connection cannot keep up with audio");
    }
    this.queue.push(chunk.slice());
    this.queuedBytes += chunk.byteLength;
    this.drain();
  }

  /** Takes no more audio; answers how many milliseconds of it are still waiting to be written. */
  finish(): number {
    if (this.closed || this.finishing) return 0;
    this.finishing = true;
    const waitingMs = Math.ceil(this.queuedBytes / PCM_BYTES_PER_MS);
    this.drain();
    return waitingMs;
  }

  renew(token: string): void {
    if (typeof token !== "string" || token === "") throw new Error("Invalid speech token refresh");
    if (!this.closed) this.recognizer.authorizationToken = token;
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = null;
    this.queue = [];
    this.queuedBytes = 0;
    this.closeInput();
    try {
      this.recognizer.close();
    } catch (error) {
      console.warn("Failed to close the Azure speech recognizer:", error);
    }
  }

  private drain(): void {
    if (this.closed) return;
    const now = this.now();
    this.allowance = Math.min(
      MAX_WRITE_ALLOWANCE_BYTES,
      this.allowance + PCM_BYTES_PER_MS * Math.max(0, now - this.lastWrite),
    );
    this.lastWrite = now;
    while (this.queue.length > 0 && this.allowance >= 2) {
      const front = this.queue[0]!;
      const size = Math.min(front.byteLength, Math.floor(this.allowance / 2) * 2);
      this.stream.write(front.slice(0, size).buffer);
      this.allowance -= size;
      this.queuedBytes -= size;
      if (size === front.byteLength) this.queue.shift();
      else this.queue[0] = front.subarray(size);
    }
    if (this.queue.length > 0) {
      if (this.retryTimer === null) {
        this.retryTimer = setTimeout(() => {
          this.retryTimer = null;
          try {
            this.drain();
          } catch {
            if (!this.closed) this.callbacks.failed("Speech audio could not be sent");
          }
        }, DRAIN_RETRY_MS);
      }
      return;
    }
    // The recognizer ends its session once the input ends after the last audio.
    if (this.finishing) this.closeInput();
  }

  private closeInput(): void {
    if (this.inputClosed) return;
    this.inputClosed = true;
    try {
      this.stream.close();
    } catch (error) {
      console.warn("Failed to close the Azure speech input:", error);
    }
  }

  private rememberFinal(key: string): boolean {
    if (this.finals.has(key)) return false;
    this.finals.add(key);
    if (this.finals.size > MAX_REMEMBERED_FINALS) {
      const oldest = this.finals.values().next().value;
      if (oldest !== undefined) this.finals.delete(oldest);
    }
    return true;
  }
}
