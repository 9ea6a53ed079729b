/**
 * Audio straight to Azure Speech. The transport (and with it the SDK) is loaded on first use;
 * the short-lived token is renewed through the service before it runs out.
 */
import type { DirectSpeechContext, SpeechAudio } from "../speechSocket";
import type { AzureSpeechTransportHandle, CreateAzureSpeechTransport } from "./azureSpeechTransport";
import { audioBytes, DirectLink, DirectSpeechError, isBlob } from "./directLink";

export const AZURE_FINAL_RESULT_TIMEOUT_MS = 26_000;
export const DEFAULT_TOKEN_LIFETIME_S = 540;
export const MIN_TOKEN_LIFETIME_S = 180;
export const MAX_TOKEN_LIFETIME_S = 600;
/** The new token is asked for this long before the current one runs out. */
export const TOKEN_REFRESH_LEAD_S = 120;

export const REFRESH_TOKEN_FRAME = { header: { action: "refresh-token" }, payload: {} };

export type LoadAzureSpeechTransport = () => Promise<CreateAzureSpeechTransport>;

export const loadAzureSpeechTransport: LoadAzureSpeechTransport = () =>
  import("./azureSpeechSdk").then((module) => module.createAzureSpeechTransport);

/** Seconds a token lives; a missing lifetime is the default, anything outside the range is refused. */
export function tokenLifetimeSeconds(value: unknown): number {
  if (value === undefined || value === null) return DEFAULT_TOKEN_LIFETIME_S;
  if (typeof value !== "number" || !Number.isFinite(value) || value < MIN_TOKEN_LIFETIME_S || value > MAX_TOKEN_LIFETIME_S) {
    throw new DirectSpeechError("Invalid speech token lifetime");
  }
  return value;
}

function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

export class AzureLink extends DirectLink {
  readonly finalResultTimeoutMs = AZURE_FINAL_RESULT_TIMEOUT_MS;

  private readonly region: unknown;
  private readonly lifetimeS: number;
  private token: string;
  private transport: AzureSpeechTransportHandle | null = null;
  private refreshTimer: ReturnType<typeof setTimeout> | null = null;
  private expiryTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly direct: Record<string, unknown>,
    context: DirectSpeechContext,
    private readonly load: LoadAzureSpeechTransport,
  ) {
    super(context);
    this.region = direct.region;
    this.token = typeof direct.token === "string" ? direct.token : "";
    this.lifetimeS = tokenLifetimeSeconds(direct.expires_in);
  }

  renew(direct: Record<string, unknown>): void {
    if (this.closed) return;
    const token = direct.token;
    if (direct.provider !== "azure" || direct.region !== this.region || typeof token !== "string" || token === "") {
      this.fail("Invalid speech token refresh");
      return;
    }
    let lifetimeS: number;
    try {
      lifetimeS = tokenLifetimeSeconds(direct.expires_in);
    } catch (error) {
      this.fail(errorText(error, "Invalid speech token lifetime"));
      return;
    }
    this.token = token;
    try {
      this.transport?.renew(token);
    } catch (error) {
      this.fail(errorText(error, "Invalid speech token refresh"));
      return;
    }
    this.armTokenTimers(lifetimeS);
  }

  protected connect(): void {
    // The token's life started when the service issued it, not when the SDK has loaded.
    this.armTokenTimers(this.lifetimeS);
    this.load().then(
      (create) => this.createTransport(create),
      () => this.fail("Azure speech could not start"),
    );
  }

  protected sendAudio(audio: SpeechAudio): void {
    if (isBlob(audio)) {
      this.fail("Unsupported audio format");
      return;
    }
    // Audio only flows after the transport reported its start.
    const transport = this.transport;
    if (!transport) return;
    try {
      transport.send(audioBytes(audio));
    } catch (error) {
      this.fail(errorText(error, "Speech audio could not be sent"));
    }
  }

  protected beginFinish(): void {
    this.clearRefreshTimer();
    const transport = this.transport;
    if (!transport) {
      this.endTask();
      return;
    }
    // The recognizer still has the queued audio to hear before its last result.
    this.waitForFinalTranscript(transport.finish());
  }

  protected closeProvider(): void {
    this.clearRefreshTimer();
    if (this.expiryTimer !== null) clearTimeout(this.expiryTimer);
    this.expiryTimer = null;
    const transport = this.transport;
    this.transport = null;
    try {
      transport?.close();
    } catch (error) {
      console.warn("Failed to close the Azure speech transport:", error);
    }
  }

  private createTransport(create: CreateAzureSpeechTransport): void {
    if (this.closed) return;
    let transport: AzureSpeechTransportHandle;
    try {
      transport = create(
        { ...this.direct, token: this.token },
        {
          // The transcriber sends its queued audio on the start; the transport must be in place by then.
          started: () => (this.transport ? this.reportStarted() : queueMicrotask(() => this.reportStarted())),
          sentence: (sentence) => {
            this.reportSentence(sentence);
            if (sentence.sentence_end) this.advanceIndex();
          },
          stopped: () => {
            if (this.finishing) this.endTask();
            else this.fail("Speech provider disconnected");
          },
          failed: (text) => this.fail(text),
        },
      );
    } catch {
      this.fail("Azure speech could not start");
      return;
    }
    // A failure reported while the transport was being built has already closed the link.
    if (this.closed) {
      transport.close();
      return;
    }
    this.transport = transport;
  }

  /** A valid refresh starts both clocks again: the next refresh and the new token's expiry. */
  private armTokenTimers(lifetimeS: number): void {
    this.clearRefreshTimer();
    if (this.expiryTimer !== null) clearTimeout(this.expiryTimer);
    if (!this.finishing) {
      this.refreshTimer = setTimeout(() => {
        this.refreshTimer = null;
        if (!this.closed && !this.finishing) this.context.sendControl(REFRESH_TOKEN_FRAME);
      }, (lifetimeS - TOKEN_REFRESH_LEAD_S) * 1000);
    }
    this.expiryTimer = setTimeout(() => {
      this.expiryTimer = null;
      this.fail("Speech authorization expired");
    }, lifetimeS * 1000);
  }

  private clearRefreshTimer(): void {
    if (this.refreshTimer !== null) clearTimeout(this.refreshTimer);
    this.refreshTimer = null;
  }
}
