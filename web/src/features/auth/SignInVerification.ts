/**
 * The bot check in front of "send code". In a browser it is the vendor's
 * widget; inside the desktop host the vendor cannot run on our custom origin,
 * so the API host serves a verification page in a hidden frame that reports
 * over window messages. Either way a proof is handed out once and lives 280 s.
 */
import { isUrlSafe43, randomBase64Url, sha256Base64Url } from "./crypto";
import { fetchWithTimeout } from "./postAuth";
import { loadTurnstileScript, VERIFICATION_LOAD_FAILED, type TurnstileApi } from "./turnstileScript";

export { VERIFICATION_LOAD_FAILED };
export const VERIFICATION_RETRY = "Please retry sign-in verification.";
export const SIGN_IN_CANCELLED = "Sign-in was cancelled.";
export const VERIFICATION_BUSY = "Verification is already in progress.";

export const PROOF_LIFETIME_MS = 280_000;
export const TAKE_WAIT_MS = 60_000;
export const FRAME_LOAD_MS = 20_000;
const METHODS_TIMEOUT_MS = 10_000;
export const FRAME_MESSAGE_TYPE = "brevanto-turnstile";
const FRAME_STYLE = "border:0;width:100%;height:0;display:block";

export type Proof = Record<string, string>;

export interface VerificationState {
  error: string | null;
  interactive: boolean;
}

export interface SignInVerificationOptions {
  api: string;
  siteKey: string;
  desktop: boolean;
  onState: (state: VerificationState) => void;
}

export type FrameStatus = "ready" | "interactive" | "waiting" | "expired" | "error";

export interface FrameMessage {
  status: string;
  transaction: unknown;
}

/**
 * Accepts a window message only from our own frame: its window, its origin,
 * our message type and the channel we gave it. Anything else is ignored.
 */
export function readFrameMessage(
  event: Pick<MessageEvent, "source" | "origin" | "data">,
  expected: { source: MessageEventSource | null; origin: string; channel: string },
): FrameMessage | null {
  if (expected.source === null || event.source !== expected.source || event.origin !== expected.origin) return null;
  const data: unknown = event.data;
  if (data === null || typeof data !== "object") return null;
  const message = data as Record<string, unknown>;
  if (message.type !== FRAME_MESSAGE_TYPE || message.channel !== expected.channel || typeof message.status !== "string") {
    return null;
  }
  return { status: message.status, transaction: message.transaction };
}

/** The frame page must come over https, except from this machine. */
export function verificationFrameUrl(api: string, challenge: string, channel: string): string {
  const base = new URL(api);
  const local = base.hostname === "localhost" || base.hostname === "127.0.0.1";
  if (base.protocol !== "https:" && !(local && base.protocol === "http:")) {
    throw new Error(VERIFICATION_LOAD_FAILED);
  }
  return `${api.replace(/\/+$/, "")}/auth/turnstile/frame#${new URLSearchParams({ challenge, channel })}`;
}

async function fetchCaptchaSwitch(api: string, signal: AbortSignal): Promise<boolean> {
  const response = await fetchWithTimeout(`${api}/auth/methods`, { cache: "no-store" }, METHODS_TIMEOUT_MS, signal);
  if (!response.ok) throw new Error(VERIFICATION_LOAD_FAILED);
  const body: unknown = await response.json();
  const value = body !== null && typeof body === "object" ? (body as { turnstile?: unknown }).turnstile : undefined;
  if (typeof value !== "boolean") throw new Error(VERIFICATION_LOAD_FAILED);
  return value;
}

interface Waiter {
  resolve: () => void;
  reject: (error: Error) => void;
  timer: ReturnType<typeof setTimeout>;
}

export class SignInVerification {
  enabled = false;
  disposed = false;
  error: string | null = null;
  interactive = false;
  generation = 0;
  takeEpoch = 0;
  spent = false;
  proof: { payload: Proof; expires: number } | null = null;
  pending: Waiter | null = null;
  ready: Promise<void>;

  private switchRequest: AbortController | null = null;
  private expiryTimer: ReturnType<typeof setTimeout> | null = null;
  private loadTimer: ReturnType<typeof setTimeout> | null = null;
  private widget: { api: TurnstileApi; id: string } | null = null;
  private frame: HTMLIFrameElement | null = null;
  private removeListener: (() => void) | null = null;

  constructor(
    private readonly container: HTMLElement,
    private readonly options: SignInVerificationOptions,
  ) {
    this.ready = this.initialize();
  }

  private state(): void {
    this.options.onState({ error: this.error, interactive: this.interactive });
  }

  private initialize(): Promise<void> {
    this.switchRequest?.abort();
    const request = new AbortController();
    this.switchRequest = request;
    const current = () => !this.disposed && this.switchRequest === request;
    return fetchCaptchaSwitch(this.options.api, request.signal).then(
      async (enabled) => {
        if (!current()) return;
        this.enabled = enabled;
        this.error = null;
        this.interactive = false;
        this.state();
        if (enabled) await this.mount();
      },
      () => {
        if (current()) this.failed(VERIFICATION_LOAD_FAILED);
      },
    );
  }

  private async mount(): Promise<void> {
    const generation = ++this.generation;
    this.spent = false;
    this.removeWidget();
    this.stopExpiry();
    this.proof = null;
    this.container.replaceChildren();
    this.state();
    if (this.options.desktop) {
      await this.mountDesktop(generation);
      return;
    }
    if (!this.options.siteKey) {
      this.failed(VERIFICATION_LOAD_FAILED);
      return;
    }
    let api: TurnstileApi;
    try {
      api = await loadTurnstileScript();
    } catch {
      if (this.isCurrent(generation)) this.failed(VERIFICATION_LOAD_FAILED);
      return;
    }
    if (!this.isCurrent(generation)) return;
    const live = (action: () => void) => () => {
      if (this.isCurrent(generation)) action();
    };
    const id = api.render(this.container, {
      sitekey: this.options.siteKey,
      action: "email_send",
      appearance: "interaction-only",
      execution: "render",
      retry: "never",
      "response-field": false,
      "refresh-expired": "auto",
      callback: (token) => this.accept({ turnstile_token: token }, generation),
      "before-interactive-callback": live(() => this.setInteractive(true)),
      "after-interactive-callback": live(() => this.setInteractive(false)),
      "expired-callback": live(() => {
        this.proof = null;
      }),
      "timeout-callback": live(() => this.failed(VERIFICATION_RETRY)),
      "error-callback": live(() => this.failed(VERIFICATION_LOAD_FAILED)),
    });
    if (id !== undefined) this.widget = { api, id };
  }

  private async mountDesktop(generation: number): Promise<void> {
    const verifier = randomBase64Url();
    const challenge = await sha256Base64Url(verifier);
    const channel = randomBase64Url();
    if (!this.isCurrent(generation)) return;
    let src: string;
    try {
      src = verificationFrameUrl(this.options.api, challenge, channel);
    } catch {
      this.failed(VERIFICATION_LOAD_FAILED);
      return;
    }
    const frame = document.createElement("iframe");
    frame.title = "Sign-in verification";
    frame.referrerPolicy = "no-referrer";
    frame.style.cssText = FRAME_STYLE;
    frame.src = src;
    const origin = new URL(src).origin;

    this.loadTimer = setTimeout(() => {
      if (this.isCurrent(generation)) this.failed(VERIFICATION_LOAD_FAILED);
    }, FRAME_LOAD_MS);

    const onMessage = (event: MessageEvent) => {
      if (this.frame !== frame || !this.isCurrent(generation)) return;
      const message = readFrameMessage(event, { source: frame.contentWindow, origin, channel });
      if (message === null) return;
      this.stopLoadTimer();
      frame.style.height = message.status === "interactive" ? "80px" : "0";
      switch (message.status) {
        case "ready":
          if (isUrlSafe43(message.transaction)) {
            this.accept({ turnstile_transaction: message.transaction, turnstile_verifier: verifier }, generation);
          }
          break;
        case "interactive":
          this.proof = null;
          this.setInteractive(true);
          break;
        case "waiting":
          this.error = null;
          this.setInteractive(false);
          break;
        case "expired":
          this.proof = null;
          this.setInteractive(false);
          break;
        case "error":
          this.failed(VERIFICATION_LOAD_FAILED);
          break;
      }
    };
    window.addEventListener("message", onMessage);
    this.removeListener = () => window.removeEventListener("message", onMessage);
    this.frame = frame;
    this.container.appendChild(frame);
  }

  private isCurrent(generation: number): boolean {
    return !this.disposed && generation === this.generation;
  }

  private setInteractive(interactive: boolean): void {
    this.interactive = interactive;
    this.state();
  }

  accept(payload: Proof, generation: number): void {
    if (!this.isCurrent(generation)) return;
    this.proof = { payload, expires: Date.now() + PROOF_LIFETIME_MS };
    this.interactive = false;
    this.state();
    this.stopExpiry();
    this.expiryTimer = setTimeout(() => void this.refresh(), PROOF_LIFETIME_MS);
    this.settle(null);
  }

  private refresh(): Promise<void> {
    return this.mount();
  }

  async take(): Promise<Proof> {
    const epoch = this.takeEpoch;
    await this.ready;
    this.checkStillWanted(epoch);
    if (this.error !== null) throw new Error(this.error);
    if (!this.enabled) return {};

    if (this.spent) {
      try {
        await this.mount();
      } catch {
        this.failed(VERIFICATION_LOAD_FAILED);
      }
      this.checkStillWanted(epoch);
      if (this.error !== null) throw new Error(this.error);
    }
    if (this.proof !== null && this.proof.expires <= Date.now()) await this.refresh();

    if (this.proof === null) {
      if (this.pending !== null) throw new Error(VERIFICATION_BUSY);
      await new Promise<void>((resolve, reject) => {
        const timer = setTimeout(() => this.failed(VERIFICATION_RETRY), TAKE_WAIT_MS);
        this.pending = { resolve, reject, timer };
      });
    }
    this.checkStillWanted(epoch);
    if (this.proof === null) throw new Error(VERIFICATION_RETRY);

    const { payload } = this.proof;
    // Spent: a second send needs a fresh check, and late callbacks of this one are ignored.
    this.proof = null;
    this.spent = true;
    this.generation += 1;
    this.stopExpiry();
    this.removeWidget();
    this.container.replaceChildren();
    return payload;
  }

  private checkStillWanted(epoch: number): void {
    if (this.disposed) throw new Error(VERIFICATION_RETRY);
    if (epoch !== this.takeEpoch) throw new Error(SIGN_IN_CANCELLED);
  }

  /** Resolves (null) or rejects (an error text) the waiting take, if any. */
  private settle(error: string | null): void {
    const waiter = this.pending;
    if (waiter === null) return;
    this.pending = null;
    clearTimeout(waiter.timer);
    if (error === null) waiter.resolve();
    else waiter.reject(new Error(error));
  }

  failed(text: string = VERIFICATION_LOAD_FAILED): void {
    this.proof = null;
    this.error = text;
    this.interactive = false;
    this.state();
    this.settle(text);
  }

  retry(): void {
    this.cancelPending();
    this.failed(VERIFICATION_RETRY);
    this.generation += 1;
    this.removeWidget();
    this.ready = this.initialize();
  }

  cancelPending(): void {
    this.takeEpoch += 1;
    this.settle(SIGN_IN_CANCELLED);
  }

  dispose(): void {
    this.failed(VERIFICATION_RETRY);
    this.disposed = true;
    this.generation += 1;
    this.switchRequest?.abort();
    this.stopExpiry();
    this.removeWidget();
  }

  private stopExpiry(): void {
    if (this.expiryTimer !== null) clearTimeout(this.expiryTimer);
    this.expiryTimer = null;
  }

  private stopLoadTimer(): void {
    if (this.loadTimer !== null) clearTimeout(this.loadTimer);
    this.loadTimer = null;
  }

  private removeWidget(): void {
    if (this.widget !== null) {
      try {
        this.widget.api.remove(this.widget.id);
      } catch {
        // The vendor may already have torn it down.
      }
      this.widget = null;
    }
    this.stopLoadTimer();
    this.removeListener?.();
    this.removeListener = null;
    this.frame?.remove();
    this.frame = null;
  }
}
