/**
 * The desktop session's side of the sync channel, without React: when it may connect, the short
 * token it connects with, what it does with the service's messages (the record's end, a replaced
 * connection, the viewers' answer-now and screenshot commands). The scroll it mirrors to the
 * viewers is the session screen's own (its scroll shortcuts).
 */
import { RecordStatus } from "@/api/enums";
import type { SessionSyncClient } from "./sessionSyncClient";
import {
  SHORT_TOKEN_CACHE_MS,
  isDeviceReplacedMessage,
  isPlainObject,
  parseRecordEnded,
  parseRemoteScreenshotCommand,
  rememberCommandId,
  type SyncMessage,
} from "./syncProtocol";

export interface HostConnectConditions {
  isDesktop: boolean;
  /** The record's stored items have been applied to the page once. */
  detailsApplied: boolean;
  status: number | undefined;
  isWrittenTest: boolean;
  /** The host's "screenshot-captured" events reach the page. */
  screenshotListenerReady: boolean;
}

/** Only the desktop hosts, only a running record, and a written test only once its pictures can arrive. */
export function shouldConnectHost(c: HostConnectConditions): boolean {
  return (
    c.isDesktop &&
    c.detailsApplied &&
    c.status === RecordStatus.RecordStatusInProgress &&
    (!c.isWrittenTest || c.screenshotListenerReady)
  );
}

/** One short token for the page, renewed after 110 minutes or when a series of reconnects begins. */
export class ShortTokenCache {
  private cached: { value: string; refreshAt: number } | null = null;

  constructor(private readonly now: () => number = Date.now) {}

  async get(fetchToken: () => Promise<string>): Promise<string> {
    if (this.cached && this.cached.refreshAt > this.now()) return this.cached.value;
    const value = await fetchToken();
    this.cached = { value, refreshAt: this.now() + SHORT_TOKEN_CACHE_MS };
    return value;
  }

  clear(): void {
    this.cached = null;
  }
}

export interface SessionSyncHostPorts {
  /** Ends the pending question now; true when it did. */
  answerNow(messageId: string): boolean;
  isSubmitted(messageId: string): boolean;
  /** Takes a full-screen screenshot; false while one is being taken or within its guard. */
  triggerScreenshot(): boolean;
  /** The service says the record has ended: the page stops its work for it. */
  onRecordEnded(message: SyncMessage): void;
  /** The replaced notice in every interface language. */
  replacedTexts(): readonly string[];
  notices: { info(key: string): void; warning(key: string): void };
}

export class SessionSyncHost {
  private readonly seenCommandIds = new Set<string>();

  constructor(private readonly ports: SessionSyncHostPorts) {}

  /** Everything the host's socket passes on, in order of precedence. */
  handleMessage(message: SyncMessage, client: Pick<SessionSyncClient, "send" | "permanentDisconnect">): void {
    // The record's end counts in any message type: it comes from the service, never from a viewer.
    if (parseRecordEnded(message.content)) {
      this.ports.onRecordEnded(message);
      client.permanentDisconnect();
      return;
    }
    if (isDeviceReplacedMessage(message, this.ports.replacedTexts())) {
      client.permanentDisconnect();
      return;
    }
    this.handleRemoteCommand(message, client);
  }

  handleRemoteCommand(message: SyncMessage, client: Pick<SessionSyncClient, "send">): void {
    if (message.type === "command" && isPlainObject(message.content) && message.content.command === "answer_now") {
      const { action, payload } = message.content;
      const messageId = isPlainObject(payload) ? payload.message_id : undefined;
      if (action !== "submit" || typeof messageId !== "string") return;
      const accepted = this.ports.answerNow(messageId);
      // A question the desktop already answered by itself still counts as answered.
      const status = accepted || this.ports.isSubmitted(messageId) ? "submitted" : "unavailable";
      client.send({ type: "answer_now_ack", content: { message_id: messageId, status } });
      return;
    }
    const screenshot = parseRemoteScreenshotCommand(message);
    if (!screenshot || !rememberCommandId(this.seenCommandIds, screenshot.command_id)) return;
    if (this.ports.triggerScreenshot()) this.ports.notices.info("interfaceText.remoteScreenshotReceived");
    else this.ports.notices.warning("interfaceText.screenshotBusy");
  }
}
