/** A scripted stand-in for the Azure speech SDK: records what the transport does, lets tests fire its events. */
import type { AzureRecognitionResult, AzureSpeechSdk } from "./azureSpeechTransport";

export const RESULT_REASON = { RecognizingSpeech: 2, RecognizedSpeech: 3, NoMatch: 0 } as const;
export const CANCELLATION_REASON = { Error: 0, EndOfStream: 1 } as const;
const SEGMENTATION_SILENCE = 42;

export class FakePushStream {
  readonly writes: { at: number; bytes: number }[] = [];
  closed = false;

  constructor(private readonly clock: () => number) {}

  write(data: ArrayBuffer): void {
    if (this.closed) throw new Error("write after close");
    this.writes.push({ at: this.clock(), bytes: data.byteLength });
  }

  close(): void {
    this.closed = true;
  }

  get written(): number {
    return this.writes.reduce((sum, write) => sum + write.bytes, 0);
  }
}

export class FakeSpeechConfig {
  speechRecognitionLanguage = "";
  readonly properties = new Map<unknown, string>();

  constructor(
    readonly token: string,
    readonly region: string,
  ) {}

  setProperty(name: unknown, value: string): void {
    this.properties.set(name, value);
  }

  get segmentationSilence(): string | undefined {
    return this.properties.get(SEGMENTATION_SILENCE);
  }
}

export class FakeRecognizer {
  authorizationToken: string;
  sessionStarted: ((sender: unknown, event: unknown) => void) | undefined;
  sessionStopped: ((sender: unknown, event: unknown) => void) | undefined;
  recognizing: ((sender: unknown, event: unknown) => void) | undefined;
  recognized: ((sender: unknown, event: unknown) => void) | undefined;
  canceled: ((sender: unknown, event: unknown) => void) | undefined;
  readonly phrases: string[] = [];
  phraseWeight: number | undefined;
  started = false;
  closed = false;
  private startError: string | null;

  constructor(
    readonly config: FakeSpeechConfig,
    readonly audio: { stream: FakePushStream },
    startError: string | null,
  ) {
    this.authorizationToken = config.token;
    this.startError = startError;
  }

  startContinuousRecognitionAsync(cb?: () => void, err?: (error: string) => void): void {
    // The SDK answers later, never inside the call.
    queueMicrotask(() => {
      if (this.startError !== null) err?.(this.startError);
      else {
        this.started = true;
        cb?.();
      }
    });
  }

  close(): void {
    this.closed = true;
  }

  // ----- what the service side does

  fireSessionStarted(): void {
    this.sessionStarted?.(this, {});
  }

  fireSessionStopped(): void {
    this.sessionStopped?.(this, {});
  }

  fireRecognizing(text: string, offsetMs: number): void {
    this.recognizing?.(this, { result: result("interim", RESULT_REASON.RecognizingSpeech, text, offsetMs, 0) });
  }

  fireRecognized(text: string, offsetMs: number, durationMs: number, id = "r1", reason: number = RESULT_REASON.RecognizedSpeech): void {
    this.recognized?.(this, { result: result(id, reason, text, offsetMs, durationMs) });
  }

  fireCanceled(reason: number): void {
    this.canceled?.(this, { reason });
  }
}

function result(resultId: string, reason: number, text: string, offsetMs: number, durationMs: number): AzureRecognitionResult {
  return { resultId, reason, text, offset: offsetMs * 10_000, duration: durationMs * 10_000 };
}

/** One fake SDK per test; `recognizers` holds every recognizer the transport built. */
export function createFakeAzureSdk(options: { clock?: () => number; startError?: string } = {}) {
  const clock = options.clock ?? (() => Date.now());
  const recognizers: FakeRecognizer[] = [];
  const formats: number[][] = [];
  const sdk: AzureSpeechSdk = {
    SpeechConfig: { fromAuthorizationToken: (token, region) => new FakeSpeechConfig(token, region) },
    AudioStreamFormat: {
      getWaveFormatPCM: (rate, bits, channels) => {
        formats.push([rate, bits, channels]);
        return { rate, bits, channels };
      },
    },
    AudioInputStream: { createPushStream: () => new FakePushStream(clock) },
    AudioConfig: { fromStreamInput: (stream: FakePushStream) => ({ stream }) },
    SpeechRecognizer: class {
      constructor(config: FakeSpeechConfig, audio: { stream: FakePushStream }) {
        const recognizer = new FakeRecognizer(config, audio, options.startError ?? null);
        recognizers.push(recognizer);
        return recognizer;
      }
    } as unknown as AzureSpeechSdk["SpeechRecognizer"],
    PhraseListGrammar: {
      fromRecognizer: (recognizer: FakeRecognizer) => ({
        addPhrase: (phrase: string) => recognizer.phrases.push(phrase),
        setWeight: (weight: number) => (recognizer.phraseWeight = weight),
      }),
    },
    PropertyId: { Speech_SegmentationSilenceTimeoutMs: SEGMENTATION_SILENCE },
    ResultReason: { RecognizedSpeech: RESULT_REASON.RecognizedSpeech },
    CancellationReason: { Error: CANCELLATION_REASON.Error },
  };
  return {
    sdk,
    formats,
    recognizers,
    last(): FakeRecognizer {
      const recognizer = recognizers.at(-1);
      if (!recognizer) throw new Error("no recognizer was built");
      return recognizer;
    },
  };
}
