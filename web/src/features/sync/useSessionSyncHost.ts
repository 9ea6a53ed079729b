/**
 * Wires the desktop session's host role into the session page: one sync client while the page may
 * host, the cached short token, the remote commands with their toasts, and the pending-question
 * report the page's question assembly hands in every second.
 */
import { useEffect, useRef, useState, type MutableRefObject } from "react";
import i18next from "i18next";
import { toast } from "sonner";
import { useLoginGenerateShortToken } from "@/api/endpoints";
import type { PendingQuestion } from "@/features/answers";
import { SessionSyncClient } from "./sessionSyncClient";
import { SessionSyncHost, ShortTokenCache, shouldConnectHost, type HostConnectConditions } from "./sessionSyncHost";
import { getSyncShortToken } from "./syncApi";
import type { SyncMessage } from "./syncProtocol";
import { deviceReplacedTexts } from "./syncTexts";

export interface SessionSyncHostInput extends HostConnectConditions {
  recordId: string;
  answerNow(messageId: string): boolean;
  isSubmitted(messageId: string): boolean;
  triggerScreenshot(): boolean;
  onRecordEnded(message: SyncMessage): void;
  /** Where the page's question assembly delivers its report every second. */
  pendingReporter: MutableRefObject<((report: PendingQuestion) => void) | null>;
}

export interface SessionSyncHostControls {
  /** Whether a host connection is wanted now. */
  hosting: boolean;
}

export function useSessionSyncHost(input: SessionSyncHostInput): SessionSyncHostControls {
  const latest = useRef(input);
  latest.current = input;

  // Fetched on demand only, through the cache below.
  const tokenQuery = useLoginGenerateShortToken(
    { record_id: input.recordId, role: "host" },
    { query: { enabled: false, staleTime: Infinity, gcTime: 0, retry: false, refetchOnWindowFocus: false, refetchOnReconnect: false } },
  );
  const refetchToken = useRef(tokenQuery.refetch);
  refetchToken.current = tokenQuery.refetch;

  const [tokens] = useState(() => new ShortTokenCache());
  const [host] = useState(
    () =>
      new SessionSyncHost({
        answerNow: (id) => latest.current.answerNow(id),
        isSubmitted: (id) => latest.current.isSubmitted(id),
        triggerScreenshot: () => latest.current.triggerScreenshot(),
        onRecordEnded: (message) => latest.current.onRecordEnded(message),
        replacedTexts: deviceReplacedTexts,
        notices: {
          info: (key) => toast.info(i18next.t(key)),
          warning: (key) => toast.warning(i18next.t(key)),
        },
      }),
  );
  const clientRef = useRef<SessionSyncClient | null>(null);
  const hosting = shouldConnectHost(input);
  const { recordId } = input;

  useEffect(() => {
    if (!hosting) {
      clientRef.current?.disconnect();
      clientRef.current = null;
      return;
    }
    const client: SessionSyncClient = new SessionSyncClient({
      recordId,
      endpoint: "host",
      getShortToken: () => tokens.get(async () => getSyncShortToken(await refetchToken.current())),
      // Every series of reconnects starts with a fresh token.
      onReconnecting: (attempt) => {
        if (attempt === 1) tokens.clear();
      },
      onMessage: (message) => host.handleMessage(message, client),
      onConnect: () => console.info("Sync host connected"),
      onDisconnect: () => console.info("Sync host disconnected"),
      onTerminalDisconnect: (reason) => console.info(`Sync host stopped: ${reason}`),
      onError: (error) => console.warn("Sync host error:", error),
    });
    clientRef.current?.disconnect();
    clientRef.current = client;
    client.connect().catch((error: unknown) => {
      if (!client.isManualClose && !client.permanentlyDisconnected) console.warn("Sync host connection failed:", error);
    });
    return () => {
      if (clientRef.current !== client) return;
      client.disconnect();
      clientRef.current = null;
    };
  }, [hosting, recordId, tokens, host]);

  // The report goes out every second from mount to unmount, through whichever client is current.
  const { pendingReporter } = input;
  useEffect(() => {
    pendingReporter.current = (report) => clientRef.current?.send({ type: "interview_pending", content: report });
    return () => {
      pendingReporter.current = null;
    };
  }, [pendingReporter]);

  return { hosting };
}
