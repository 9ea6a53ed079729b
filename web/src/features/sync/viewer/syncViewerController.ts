/**
 * The viewer page's state and rules, without React: loading the record, following the live stream,
 * the desktop's pending question, answer-now and remote screenshots, pausing, and the final states
 * (ended, expired, replaced). The page renders its snapshots and hands in the service calls, the
 * socket client and the toasts as ports, so every timing rule can be driven with fake timers.
 */
import { RecordStatus } from "@/api/enums";
import { parsePendingQuestion } from "@/features/answers";
import type { SessionSyncClientConfig } from "../sessionSyncClient";
import type { SyncCommandBody, SyncCommandReply } from "../syncApi";
import {
  OUTPUT_LIMIT_CODE,
  applyImageCollection,
  isDeviceReplacedMessage,
  isPlainObject,
  parseImageCollection,
  parseRecordEnded,
  parseSyncCommand,
  parseSyncSystemError,
  type SyncMessage,
  type TerminalReason,
} from "../syncProtocol";
import { readScrollCommand, type ScrollRequest } from "./viewerScroll";
import {
  aggregateChunks,
  buildStreamChunk,
  findOutputLimitSession,
  historyItems,
  isPendingFresh,
  mergeItems,
  toSyncErrorBanner,
  withPendingItem,
  type PendingState,
  type SessionItem,
  type StreamChunk,
  type SyncErrorBanner,
} from "./viewerModel";

export const ANSWER_NOW_ACK_TIMEOUT_MS = 8000;
export const SCREENSHOT_COOLDOWN_MS = 2000;
export const LINK_PROBE_TIMEOUT_MS = 5000;
export const PENDING_CHECK_INTERVAL_MS = 1000;
/** After an exchange whose start this page missed has ended, the record is read again this much later. */
export const HISTORY_REFRESH_DELAY_MS = 1500;
export const MISSING_PARAMETERS = "Missing required parameters";
export const NOT_IN_PROGRESS_MESSAGE = "record is not in progress";
export const TRANSLATION_UPDATE_EVENT = "interview-translation-update";

export interface ViewerRecordDetail {
  record_id?: number;
  info?: { status?: number; type?: number; company?: string; position?: string; [field: string]: unknown };
  details?: unknown;
  [field: string]: unknown;
}

/** The one socket client the controller drives. */
export interface ViewerSyncClient {
  connect(): Promise<void>;
  disconnect(): void;
  permanentDisconnect(): void;
}

export interface SyncViewerPorts {
  recordId: string | undefined;
  token: string | undefined;
  getDetail(timeoutMs?: number): Promise<ViewerRecordDetail>;
  sendCommand(body: SyncCommandBody): Promise<SyncCommandReply>;
  isUnauthorized(error: unknown): boolean;
  /** A service reply's message, when it has one. */
  errorMessage(error: unknown): string | null;
  createClient(config: SessionSyncClientConfig): ViewerSyncClient;
  /** The replaced notice in every interface language. */
  replacedTexts(): readonly string[];
  notices: {
    success(key: string): void;
    warning(key: string): void;
    /** A catalogue key, or a text of the service. */
    error(keyOrText: string): void;
  };
  scroll(request: ScrollRequest): void;
  windowHeight(): number;
  dispatchTranslation(detail: { recordId: number; type: string; content: unknown }): void;
  now?(): number;
}

export interface SyncViewerSnapshot {
  /** The link lacks its token or record. */
  missingParameters: boolean;
  loading: boolean;
  /** A catalogue key. */
  error: string | null;
  record: ViewerRecordDetail | null;
  connected: boolean;
  disconnected: boolean;
  reconnecting: boolean;
  reconnectAttempt: number;
  replaced: boolean;
  ended: boolean;
  expired: boolean;
  paused: boolean;
  screenshotSending: boolean;
  screenshotCoolingDown: boolean;
  answerNowSendingId: string | null;
  banner: SyncErrorBanner | null;
  collectedImages: string[];
  /** The pending question while its last report is fresh. */
  pending: PendingState | null;
  /** What the list shows, newest first, the pending question included. */
  items: SessionItem[];
  /** Items that came in after the list was read (for the "latest" pill). */
  liveItemCount: number;
}

export class SyncViewerController {
  private readonly now: () => number;
  private readonly listeners = new Set<() => void>();
  private client: ViewerSyncClient | null = null;
  private history: SessionItem[] = [];
  private chunks: StreamChunk[] = [];
  /** Chunks that came while paused: kept, shown on resume. */
  private held: StreamChunk[] = [];
  /** Exchanges this page saw only part of; read again from the record once they end. */
  private readonly partial = new Set<string>();
  private pending: PendingState | null = null;
  private firstSeen: { id: string; at: number } | null = null;
  private probing = false;
  private ackTimer: ReturnType<typeof setTimeout> | null = null;
  private cooldownTimer: ReturnType<typeof setTimeout> | null = null;
  private pendingTimer: ReturnType<typeof setInterval> | null = null;
  private refreshTimer: ReturnType<typeof setTimeout> | null = null;
  private disposed = false;
  /** Bumped by every start and dispose, so work of an earlier start never lands. */
  private generation = 0;
  private state: Omit<SyncViewerSnapshot, "items" | "pending" | "liveItemCount">;
  private snapshot: SyncViewerSnapshot;

  constructor(private readonly ports: SyncViewerPorts) {
    this.now = ports.now ?? Date.now;
    this.state = {
      missingParameters: false,
      loading: true,
      error: null,
      record: null,
      connected: false,
      disconnected: false,
      reconnecting: false,
      reconnectAttempt: 0,
      replaced: false,
      ended: false,
      expired: false,
      paused: false,
      screenshotSending: false,
      screenshotCoolingDown: false,
      answerNowSendingId: null,
      banner: null,
      collectedImages: [],
    };
    this.snapshot = this.build();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): SyncViewerSnapshot => this.snapshot;

  private build(): SyncViewerSnapshot {
    const now = this.now();
    const fresh = isPendingFresh(this.pending, now) && !this.state.ended && !this.state.expired ? this.pending : null;
    const items = withPendingItem(mergeItems(this.history, aggregateChunks(this.chunks)), fresh, now);
    return { ...this.state, pending: fresh, items, liveItemCount: this.chunks.length };
  }

  private set(change: Partial<SyncViewerController["state"]>): void {
    this.state = { ...this.state, ...change };
    this.changed();
  }

  private changed(): void {
    if (this.disposed) return;
    this.snapshot = this.build();
    for (const listener of this.listeners) listener();
  }

  // -------------------------------------------------------------------------
  // Loading and connecting

  /** Loads the record, then follows it. A start after `dispose` (a remount) begins again. */
  async start(): Promise<void> {
    const generation = ++this.generation;
    this.disposed = false;
    const { recordId, token } = this.ports;
    if (!recordId || !token) {
      this.set({ missingParameters: true, error: MISSING_PARAMETERS, loading: false });
      return;
    }
    if (this.pendingTimer !== null) clearInterval(this.pendingTimer);
    this.pendingTimer = setInterval(() => this.dropStalePending(), PENDING_CHECK_INTERVAL_MS);
    try {
      const record = await this.ports.getDetail();
      if (generation !== this.generation) return;
      this.history = historyItems(record.details);
      this.set({ record, ended: record.info?.status === RecordStatus.RecordStatusFinish || this.state.ended });
    } catch (error) {
      if (generation !== this.generation) return;
      if (this.ports.isUnauthorized(error)) this.expire();
      else this.set({ error: "interfaceText.sessionLoadFailed" });
    }
    this.set({ loading: false });
    const { replaced, ended, expired } = this.state;
    if (!replaced && !ended && !expired) this.connect();
  }

  connect(): void {
    const { recordId, token } = this.ports;
    const { ended, expired, replaced, connected } = this.state;
    if (!recordId || !token || ended || expired || replaced || connected || this.disposed) return;
    this.client?.disconnect();
    // A load failure stays on screen until a connection shows the page works after all.
    this.set({ connected: false });
    const client = this.ports.createClient({
      recordId,
      shortToken: token,
      onConnect: () => this.set({ connected: true, error: null, disconnected: false, reconnecting: false, reconnectAttempt: 0 }),
      onDisconnect: () => this.onLost(false),
      onError: () => this.onLost(true),
      onReconnect: () => this.set({ error: null }),
      onReconnecting: (attempt) => this.set({ reconnecting: true, reconnectAttempt: attempt }),
      onConnectionRestored: () => {
        this.set({ reconnecting: false, reconnectAttempt: 0, disconnected: false });
        // What was said while the link was down is in the record now.
        this.reloadHistory();
      },
      onTerminalDisconnect: (reason: TerminalReason) => (reason === "device_replaced" ? this.markReplaced() : this.endRecord()),
      onMessage: (message) => this.onMessage(message),
    });
    this.client = client;
    client.connect().catch(() => {
      if (!this.state.expired && this.client === client && !this.state.ended && !this.state.replaced) this.set({ disconnected: true });
    });
  }

  private onLost(error: boolean): void {
    // Exchanges under way lose pieces while the link is down.
    for (const item of aggregateChunks(this.chunks)) if (!item.answerComplete) this.partial.add(item.sessionId);
    const stillFollowing = !this.state.ended && !this.state.expired;
    this.set({ collectedImages: [], connected: false, ...(error || stillFollowing ? { disconnected: true } : {}) });
    if (error || stillFollowing) this.probeLink();
  }

  /** After a lost connection: is the link itself still good? */
  private probeLink(): void {
    if (this.state.expired || this.probing) return;
    this.probing = true;
    this.ports
      .getDetail(LINK_PROBE_TIMEOUT_MS)
      .catch((error: unknown) => {
        if (this.ports.isUnauthorized(error)) this.expire();
      })
      .finally(() => {
        this.probing = false;
      });
  }

  private reloadHistory(): void {
    const generation = this.generation;
    this.ports.getDetail().then(
      (record) => {
        if (generation !== this.generation) return;
        this.history = historyItems(record.details);
        this.set({ record: this.state.ended ? markFinished(record) : record });
      },
      (error: unknown) => {
        if (generation === this.generation && this.ports.isUnauthorized(error)) this.expire();
      },
    );
  }

  private scheduleHistoryRefresh(): void {
    if (this.refreshTimer !== null) return;
    this.refreshTimer = setTimeout(() => {
      this.refreshTimer = null;
      this.reloadHistory();
    }, HISTORY_REFRESH_DELAY_MS);
  }

  // -------------------------------------------------------------------------
  // Final states

  private stopWork(): Partial<SyncViewerController["state"]> {
    if (this.cooldownTimer !== null) clearTimeout(this.cooldownTimer);
    this.cooldownTimer = null;
    return {
      collectedImages: [],
      connected: false,
      disconnected: false,
      reconnecting: false,
      reconnectAttempt: 0,
      screenshotSending: false,
      screenshotCoolingDown: false,
    };
  }

  expire(): void {
    this.set({ ...this.stopWork(), expired: true, error: null });
    this.client?.permanentDisconnect();
  }

  endRecord(): void {
    this.set({ ...this.stopWork(), ended: true, record: this.state.record ? markFinished(this.state.record) : null });
    this.client?.permanentDisconnect();
  }

  private markReplaced(): void {
    this.set({ replaced: true, collectedImages: [], connected: false });
    this.client?.permanentDisconnect();
  }

  // -------------------------------------------------------------------------
  // Messages

  onMessage(message: SyncMessage): void {
    const collection = parseImageCollection(message.image_collection);
    if (collection && !this.state.ended && !this.state.expired) {
      this.set({ collectedImages: applyImageCollection(this.state.collectedImages, collection) });
    }
    const { type } = message;
    if (type === "translation" || type === "translation_settings") {
      this.ports.dispatchTranslation({ recordId: Number(this.ports.recordId), type, content: message.content });
      return;
    }
    if (type === "lifecycle") {
      if (parseRecordEnded(message.content)) this.endRecord();
      return;
    }
    if (type === "interview_pending") {
      this.onPending(message.content);
      return;
    }
    if (type === "answer_now_ack") {
      this.onAck(message.content);
      return;
    }
    if (type === "heartbeat") return;
    if (type === "command") {
      this.onCommand(message.content);
      return;
    }
    if (type === "system") {
      if (isDeviceReplacedMessage(message, this.ports.replacedTexts())) {
        this.markReplaced();
        return;
      }
      const notice = parseSyncSystemError(message.content);
      if (notice) {
        this.onSystemError(notice, message);
        return;
      }
    }
    this.onChunk(message);
  }

  private onPending(content: unknown): void {
    const now = this.now();
    const parsed = parsePendingQuestion(content);
    if (parsed && parsed.id !== "" && parsed.id !== this.firstSeen?.id) this.firstSeen = { id: parsed.id, at: Math.floor(now / 1000) };
    this.pending = parsed ? { ...parsed, reportedAt: now, firstSeenAt: this.firstSeen?.id === parsed.id ? this.firstSeen.at : undefined } : null;
    this.changed();
  }

  private onAck(content: unknown): void {
    if (!isPlainObject(content) || content.message_id !== this.state.answerNowSendingId || this.state.answerNowSendingId === null) return;
    this.clearAckTimer();
    this.set({ answerNowSendingId: null });
    if (content.status === "submitted") {
      this.pending = null;
      this.changed();
    } else {
      this.ports.notices.error("interview.answerNowUnavailable");
    }
  }

  private onCommand(content: unknown): void {
    if (this.state.paused) return;
    const request = readScrollCommand(parseSyncCommand(content), this.ports.windowHeight());
    if (request) this.ports.scroll(request);
  }

  private onSystemError(notice: { code: number; message: string }, message: SyncMessage): void {
    if (notice.code === OUTPUT_LIMIT_CODE) {
      const sessionId = findOutputLimitSession(this.chunks, message.session_id);
      if (!sessionId || this.chunks.some((c) => c.sessionId === sessionId && c.outputLimit)) return;
      const time = typeof message.time === "number" ? message.time : Math.floor(this.now() / 1000);
      this.chunks = [...this.chunks, { id: `output-limit-${sessionId}`, type: "system", content: null, isEnd: true, fastResponse: false, time, sessionId, outputLimit: true }];
      this.changed();
      return;
    }
    const banner = toSyncErrorBanner(notice);
    const current = this.state.banner;
    if (!current || current.code !== banner.code || current.title !== banner.title) this.set({ banner });
  }

  private onChunk(message: SyncMessage): void {
    const chunk = buildStreamChunk(message, this.now());
    if (!chunk) return;
    if (this.state.paused) {
      this.held.push(chunk);
      return;
    }
    this.chunks = [...this.chunks, chunk];
    this.noteExchangeEnd(chunk);
    this.changed();
  }

  /** An exchange this page saw only part of has ended: the record has it whole shortly. */
  private noteExchangeEnd(chunk: StreamChunk): void {
    if (chunk.type !== "answer" || !chunk.isEnd || !chunk.sessionId) return;
    const group = this.chunks.filter((c) => c.sessionId === chunk.sessionId);
    const opened = group.some((c) => c.type === "question" || c.type === "image");
    if (this.partial.has(chunk.sessionId) || !opened) {
      this.partial.delete(chunk.sessionId);
      this.scheduleHistoryRefresh();
    }
  }

  private dropStalePending(): void {
    if (this.pending && !isPendingFresh(this.pending, this.now())) {
      this.pending = null;
      this.changed();
    }
  }

  // -------------------------------------------------------------------------
  // The reader's actions

  togglePause(): void {
    const paused = !this.state.paused;
    if (paused) {
      this.set({ paused });
      return;
    }
    const held = this.held;
    this.held = [];
    this.chunks = [...this.chunks, ...held];
    for (const chunk of held) this.noteExchangeEnd(chunk);
    this.set({ paused });
    // Whatever ended while paused is whole in the record.
    this.reloadHistory();
  }

  dismissBanner(): void {
    this.set({ banner: null });
  }

  canAnswerNow(): boolean {
    const { connected, paused, ended, expired, answerNowSendingId, replaced } = this.state;
    const pending = this.snapshot.pending;
    return Boolean(pending?.canAnswer) && connected && !paused && !ended && !expired && !replaced && answerNowSendingId === null;
  }

  async answerNow(messageId: string): Promise<void> {
    const pending = this.pending;
    if (!this.canAnswerNow() || !pending || pending.id !== messageId || !isPendingFresh(pending, this.now())) return;
    this.set({ answerNowSendingId: messageId });
    this.ackTimer = setTimeout(() => {
      this.ackTimer = null;
      this.set({ answerNowSendingId: null });
      this.ports.notices.error("interview.answerNowNoAck");
    }, ANSWER_NOW_ACK_TIMEOUT_MS);
    try {
      const reply = await this.ports.sendCommand({
        record_id: Number(this.ports.recordId),
        target: "host",
        command: "answer_now",
        action: "submit",
        payload: { message_id: messageId },
      });
      if ((reply.code !== undefined && reply.code !== 0) || reply.connected !== true) throw new Error("answer now refused");
    } catch (error) {
      this.clearAckTimer();
      if (this.state.answerNowSendingId === messageId) this.set({ answerNowSendingId: null });
      if (this.ports.isUnauthorized(error)) this.expire();
      else this.ports.notices.error("interview.answerNowUnavailable");
    }
  }

  canRequestScreenshot(): boolean {
    const { connected, replaced, paused, ended, expired, screenshotSending, screenshotCoolingDown } = this.state;
    return connected && !replaced && !paused && !ended && !expired && !screenshotSending && !screenshotCoolingDown;
  }

  async requestScreenshot(): Promise<void> {
    if (!this.canRequestScreenshot()) return;
    this.set({ screenshotSending: true, screenshotCoolingDown: true });
    this.cooldownTimer = setTimeout(() => {
      this.cooldownTimer = null;
      this.set({ screenshotCoolingDown: false });
    }, SCREENSHOT_COOLDOWN_MS);
    try {
      const reply = await this.ports.sendCommand({ record_id: Number(this.ports.recordId), target: "host", command: "screenshot", action: "fullscreen" });
      if (reply.connected === true) this.ports.notices.success("interfaceText.screenshotSent");
      else this.ports.notices.warning("interfaceText.desktopDisconnected");
    } catch (error) {
      if (this.ports.isUnauthorized(error)) {
        this.expire();
        return;
      }
      const message = this.ports.errorMessage(error);
      if (message === NOT_IN_PROGRESS_MESSAGE) this.ports.notices.error("interfaceText.screenshotActiveOnly");
      else this.ports.notices.error(message ?? "interfaceText.screenshotFailed");
    } finally {
      if (!this.state.expired) this.set({ screenshotSending: false });
    }
  }

  private clearAckTimer(): void {
    if (this.ackTimer !== null) clearTimeout(this.ackTimer);
    this.ackTimer = null;
  }

  dispose(): void {
    this.generation += 1;
    this.disposed = true;
    this.client?.disconnect();
    this.client = null;
    this.clearAckTimer();
    for (const timer of [this.cooldownTimer, this.refreshTimer]) if (timer !== null) clearTimeout(timer);
    this.cooldownTimer = null;
    this.refreshTimer = null;
    if (this.pendingTimer !== null) clearInterval(this.pendingTimer);
    this.pendingTimer = null;
  }
}

function markFinished(record: ViewerRecordDetail): ViewerRecordDetail {
  return { ...record, info: { ...record.info, status: RecordStatus.RecordStatusFinish } };
}
