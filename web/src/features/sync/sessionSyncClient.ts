/**
 * One sync socket per record and role (the desktop session as "host", a viewer page otherwise),
 * with its connection time-out, liveness check, client ping and reconnects with back-off. It gives
 * up only when told to, when the record has ended (close 4001) or when another connection replaced
 * it (close 4002); every other failure ends in a scheduled reconnect.
 */
import { withRegionParam } from "@/api/client";
import { getEndpointConfig } from "@/config/endpoints";
import {
  DEVICE_REPLACED_CLOSE_CODE,
  NORMAL_CLOSE_CODE,
  NORMAL_CLOSE_REASON,
  RECORD_ENDED_CLOSE_CODE,
  type SyncMessage,
  type TerminalReason,
} from "./syncProtocol";

export const CONNECTION_TIMEOUT_MS = 10_000;
export const LIVENESS_CHECK_INTERVAL_MS = 10_000;
export const LIVENESS_LIMIT_MS = 45_000;
export const CLIENT_PING_INTERVAL_MS = 30_000;
export const BASE_RECONNECT_DELAY_MS = 1000;
export const MAX_RECONNECT_DELAY_MS = 30_000;

const CONNECTING = 0;
const OPEN = 1;

/** The part of the browser WebSocket the client uses; tests pass a fake. */
export interface SyncSocket {
  readonly readyState: number;
  onopen: ((event: Event) => void) | null;
  onclose: ((event: CloseEvent) => void) | null;
  onerror: ((event: Event) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  send(data: string): void;
  close(code?: number, reason?: string): void;
}

export interface SessionSyncClientConfig {
  recordId: string;
  /** "host" for the desktop session; anything else is a viewer. */
  endpoint?: string;
  shortToken?: string;
  /** Asked before every connection; wins over `shortToken`. */
  getShortToken?: () => Promise<string>;
  onMessage?(message: SyncMessage): void;
  onConnect?(): void;
  onDisconnect?(): void;
  onError?(error: unknown): void;
  onReconnect?(): void;
  onReconnecting?(attempt: number, delayMs: number): void;
  onConnectionRestored?(): void;
  onTerminalDisconnect?(reason: TerminalReason): void;
}

/** What the client needs of the page; tests give their own. */
export interface SyncClientEnvironment {
  createSocket(url: string): SyncSocket;
  /** 0 ≤ value < 1, for the back-off's spread. */
  random(): number;
  now(): number;
  /** Where "visibilitychange" is heard, and whether the page is visible. */
  document: Pick<Document, "addEventListener" | "removeEventListener" | "visibilityState"> | null;
  /** Where "online" and "offline" are heard. */
  window: Pick<Window, "addEventListener" | "removeEventListener"> | null;
  apiBaseUrl: string;
}

class SyncClientError extends Error {
  constructor(
    message: string,
    readonly i18nKey?: string,
  ) {
    super(message);
    this.name = "SyncClientError";
  }
}

function browserEnvironment(): SyncClientEnvironment {
  return {
    createSocket: (url) => new WebSocket(url) as unknown as SyncSocket,
    random: Math.random,
    now: Date.now,
    document: typeof document === "undefined" ? null : document,
    window: typeof window === "undefined" ? null : window,
    apiBaseUrl: getEndpointConfig().API_BASE_URL,
  };
}

/** The API base with its web scheme turned into the socket scheme. */
export function toSocketBase(apiBaseUrl: string): string {
  if (apiBaseUrl.startsWith("https://")) return `wss://${apiBaseUrl.slice("https://".length)}`;
  if (apiBaseUrl.startsWith("http://")) return `ws://${apiBaseUrl.slice("http://".length)}`;
  return apiBaseUrl;
}

/** Delay of reconnect attempt n (from 1): doubling from 1 s plus up to 1 s of spread, at most 30 s. */
export function reconnectDelay(attempt: number, random: () => number = Math.random): number {
  const spread = Math.floor(random() * 1001);
  return Math.min(BASE_RECONNECT_DELAY_MS * 2 ** Math.max(0, attempt - 1) + spread, MAX_RECONNECT_DELAY_MS);
}

export class SessionSyncClient {
  ws: SyncSocket | null = null;
  readonly config: SessionSyncClientConfig;
  reconnectAttempts = 0;
  readonly baseDelay = BASE_RECONNECT_DELAY_MS;
  readonly maxDelay = MAX_RECONNECT_DELAY_MS;
  heartbeatMonitorInterval: ReturnType<typeof setInterval> | null = null;
  clientHeartbeatInterval: ReturnType<typeof setInterval> | null = null;
  reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  lastHeartbeat = 0;
  isManualClose = false;
  isConnected = false;
  permanentlyDisconnected = false;
  wasConnectedBefore = false;
  connectPromise: Promise<void> | null = null;

  private readonly env: SyncClientEnvironment;
  private listenersRegistered = false;
  private opening: symbol | null = null;

  constructor(config: SessionSyncClientConfig, environment: Partial<SyncClientEnvironment> = {}) {
    this.config = config;
    this.env = { ...browserEnvironment(), ...environment };
  }

  get connected(): boolean {
    return this.isConnected && this.ws?.readyState === OPEN;
  }

  get readyState(): number | undefined {
    return this.ws?.readyState;
  }

  get currentReconnectAttempts(): number {
    return this.reconnectAttempts;
  }

  getWebSocketUrl(token: string): string {
    const path = this.config.endpoint === "host" ? "/copilot/sync_host" : "/copilot/sync";
    const url = new URL(toSocketBase(this.env.apiBaseUrl) + path);
    url.searchParams.set("record_id", String(this.config.recordId));
    url.searchParams.set("short_token", token);
    return withRegionParam(url).toString();
  }

  connect(): Promise<void> {
    if (this.permanentlyDisconnected) return Promise.reject(new SyncClientError("Connection was permanently closed"));
    if (this.connected) {
      this.cancelPendingReconnect();
      return Promise.resolve();
    }
    if (this.connectPromise) return this.connectPromise;
    this.cancelPendingReconnect();
    const opening = Symbol("connect");
    this.opening = opening;
    const attempt = this.openConnection(opening);
    this.connectPromise = attempt;
    const settle = () => this.endOpening(opening);
    attempt.then(settle, settle);
    return attempt;
  }

  /**
   * The attempt is over. Called from the socket's own handlers too, so that a close right after the
   * open already sees no attempt in flight and may start the next one.
   */
  private endOpening(opening: symbol | undefined): void {
    if (opening === undefined || this.opening !== opening) return;
    this.opening = null;
    this.connectPromise = null;
  }

  async openConnection(opening?: symbol): Promise<void> {
    // An explicit connect undoes an earlier manual close; a close during the token fetch still wins.
    this.isManualClose = false;
    let token = this.config.shortToken ?? "";
    if (this.config.getShortToken) {
      try {
        token = await this.config.getShortToken();
      } catch (cause) {
        const error = cause instanceof Error ? cause : new SyncClientError("Failed to get sync token", "error.client.syncTokenFailed");
        this.config.onError?.(error);
        if (!this.isManualClose && !this.permanentlyDisconnected) this.attemptReconnect();
        throw error;
      }
    }
    if (this.isManualClose || this.permanentlyDisconnected) throw new SyncClientError("Connection closed");
    if (!token) throw new SyncClientError("Missing sync token");

    this.cancelPendingReconnect();
    const socket = this.env.createSocket(this.getWebSocketUrl(token));
    this.ws = socket;
    const isCurrent = () => this.ws === socket;

    return new Promise<void>((resolve, reject) => {
      const cancelled = () => reject(new SyncClientError("Connection cancelled"));
      const timeout = setTimeout(() => {
        if (!isCurrent()) return cancelled();
        if (socket.readyState !== CONNECTING) return;
        this.endOpening(opening);
        socket.close();
        reject(new SyncClientError("Connection timed out", "error.client.connectionTimeout"));
      }, CONNECTION_TIMEOUT_MS);

      socket.onopen = () => {
        if (!isCurrent()) return cancelled();
        clearTimeout(timeout);
        this.endOpening(opening);
        this.cancelPendingReconnect();
        this.isConnected = true;
        if (this.wasConnectedBefore) this.config.onConnectionRestored?.();
        this.wasConnectedBefore = true;
        this.reconnectAttempts = 0;
        this.startHeartbeatMonitor();
        this.startClientHeartbeat();
        this.registerEventListeners();
        this.config.onConnect?.();
        resolve();
      };

      socket.onmessage = (event) => {
        if (!isCurrent()) return;
        let message: SyncMessage;
        try {
          message = JSON.parse(String(event.data)) as SyncMessage;
        } catch (error) {
          console.error("Sync message is not JSON:", error);
          return;
        }
        if (message === null || typeof message !== "object") return;
        if (message.type === "heartbeat") {
          if (message.image_collection !== undefined) this.config.onMessage?.(message);
          this.lastHeartbeat = this.env.now();
          return;
        }
        if (message.type === "system" && message.content === "pong") {
          this.lastHeartbeat = this.env.now();
          return;
        }
        this.config.onMessage?.(message);
      };

      socket.onerror = (event) => {
        if (!isCurrent()) return cancelled();
        clearTimeout(timeout);
        this.endOpening(opening);
        this.isConnected = false;
        this.config.onError?.(new SyncClientError("WebSocket connection error"));
        reject(event);
      };

      socket.onclose = (event) => {
        if (!isCurrent()) return cancelled();
        clearTimeout(timeout);
        this.endOpening(opening);
        this.ws = null;
        this.isConnected = false;
        this.stopHeartbeatMonitor();
        this.stopClientHeartbeat();
        const terminal: TerminalReason | null =
          event.code === RECORD_ENDED_CLOSE_CODE ? "record_ended" : event.code === DEVICE_REPLACED_CLOSE_CODE ? "device_replaced" : null;
        if (terminal) {
          this.permanentlyDisconnected = true;
          this.cancelPendingReconnect();
          this.removeEventListeners();
          this.config.onTerminalDisconnect?.(terminal);
        }
        this.config.onDisconnect?.();
        // Settles a promise still waiting for its open (a no-op once it has settled).
        reject(new SyncClientError("Connection closed"));
        if (!this.isManualClose && !this.permanentlyDisconnected) this.attemptReconnect();
      };
    });
  }

  /** Sends a message when the socket is open; otherwise the message is dropped. */
  send(message: unknown): void {
    if (this.ws && this.ws.readyState === OPEN) {
      this.ws.send(JSON.stringify(message));
      return;
    }
    console.warn("Sync socket is not open; message dropped.");
  }

  /** Reconnects now: used when the connection looks dead, the page shows again or the network returns. */
  reconnect(): void {
    if (this.permanentlyDisconnected) return;
    this.cancelPendingReconnect();
    if (this.connectPromise) return;
    const old = this.ws;
    if (old) {
      // Dropped first: its own close handler then sees a stale socket and does nothing.
      this.ws = null;
      this.isConnected = false;
      this.stopHeartbeatMonitor();
      this.stopClientHeartbeat();
      old.close();
      this.config.onDisconnect?.();
    }
    this.connect().catch((error: unknown) => this.logReconnectFailure(error));
  }

  attemptReconnect(): void {
    if (this.permanentlyDisconnected || this.isManualClose || this.reconnectTimer !== null) return;
    this.reconnectAttempts += 1;
    const delay = reconnectDelay(this.reconnectAttempts, this.env.random);
    this.config.onReconnecting?.(this.reconnectAttempts, delay);
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      if (this.permanentlyDisconnected || this.isManualClose) return;
      this.config.onReconnect?.();
      this.connect().catch((error: unknown) => this.logReconnectFailure(error));
    }, delay);
  }

  private logReconnectFailure(error: unknown): void {
    // A failure caused by closing the client on purpose is no failure.
    if (!this.isManualClose && !this.permanentlyDisconnected) console.warn("Sync reconnect failed:", error);
  }

  cancelPendingReconnect(): void {
    if (this.reconnectTimer === null) return;
    clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  /** Closes by request; a later `connect` opens again. */
  disconnect(): void {
    this.isManualClose = true;
    this.cancelPendingReconnect();
    this.stopHeartbeatMonitor();
    this.stopClientHeartbeat();
    this.removeEventListeners();
    const old = this.ws;
    this.ws = null;
    this.isConnected = false;
    old?.close(NORMAL_CLOSE_CODE, NORMAL_CLOSE_REASON);
  }

  /** Closes for good: every later `connect` is refused. */
  permanentDisconnect(): void {
    this.permanentlyDisconnected = true;
    this.disconnect();
  }

  startHeartbeatMonitor(): void {
    this.stopHeartbeatMonitor();
    this.lastHeartbeat = this.env.now();
    this.heartbeatMonitorInterval = setInterval(() => {
      if (this.env.now() - this.lastHeartbeat > LIVENESS_LIMIT_MS) this.reconnect();
    }, LIVENESS_CHECK_INTERVAL_MS);
  }

  stopHeartbeatMonitor(): void {
    if (this.heartbeatMonitorInterval === null) return;
    clearInterval(this.heartbeatMonitorInterval);
    this.heartbeatMonitorInterval = null;
  }

  startClientHeartbeat(): void {
    this.stopClientHeartbeat();
    this.clientHeartbeatInterval = setInterval(() => {
      if (this.ws?.readyState === OPEN) this.ws.send(JSON.stringify({ type: "ping", time: this.env.now() }));
    }, CLIENT_PING_INTERVAL_MS);
  }

  stopClientHeartbeat(): void {
    if (this.clientHeartbeatInterval === null) return;
    clearInterval(this.clientHeartbeatInterval);
    this.clientHeartbeatInterval = null;
  }

  /** Once per client, however often it reconnects. */
  registerEventListeners(): void {
    if (this.listenersRegistered) return;
    this.listenersRegistered = true;
    this.env.document?.addEventListener("visibilitychange", this.onVisibilityChange);
    this.env.window?.addEventListener("online", this.onOnline);
    this.env.window?.addEventListener("offline", this.onOffline);
  }

  removeEventListeners(): void {
    if (!this.listenersRegistered) return;
    this.listenersRegistered = false;
    this.env.document?.removeEventListener("visibilitychange", this.onVisibilityChange);
    this.env.window?.removeEventListener("online", this.onOnline);
    this.env.window?.removeEventListener("offline", this.onOffline);
  }

  private readonly onVisibilityChange = () => {
    if (this.env.document?.visibilityState === "visible") this.reviveNow();
  };

  private readonly onOnline = () => this.reviveNow();

  private readonly onOffline = () => console.info("Network went offline; the sync channel waits for it.");

  private reviveNow(): void {
    if (this.connected || this.permanentlyDisconnected || this.isManualClose) return;
    this.reconnectAttempts = 0;
    this.cancelPendingReconnect();
    this.reconnect();
  }
}
