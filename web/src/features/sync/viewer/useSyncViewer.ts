/**
 * One viewer controller for the page's life, with the page's own service client (the link's
 * token), a sync socket client, the toasts and the list's scrolling.
 */
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import i18next from "i18next";
import { toast } from "sonner";
import { extractErrorMessage } from "@/api/errors";
import { SessionSyncClient } from "../sessionSyncClient";
import type { SyncCommandBody, SyncCommandReply } from "../syncApi";
import { deviceReplacedTexts } from "../syncTexts";
import { createSyncApiClient, isUnauthorizedError } from "./syncApiClient";
import { SyncViewerController, TRANSLATION_UPDATE_EVENT, type SyncViewerSnapshot, type ViewerRecordDetail } from "./syncViewerController";
import { applyScroll } from "./viewerScroll";

export interface SyncViewer {
  controller: SyncViewerController;
  state: SyncViewerSnapshot;
  /** The scrolling list the desktop's scroll commands move. */
  contentRef: React.MutableRefObject<HTMLElement | null>;
}

/** A key of the catalogue is shown translated; anything else (the service's words) as it is. */
function noticeText(keyOrText: string): string {
  return i18next.exists(keyOrText) ? i18next.t(keyOrText) : keyOrText;
}

export function useSyncViewer(recordId: string | undefined, token: string | undefined): SyncViewer {
  const contentRef = useRef<HTMLElement | null>(null);
  const api = useMemo(() => createSyncApiClient(token), [token]);
  const [controller] = useState(
    () =>
      new SyncViewerController({
        recordId,
        token,
        getDetail: async (timeoutMs) =>
          (await api.get<ViewerRecordDetail>("/copilot/detail", { params: { record_id: recordId }, timeout: timeoutMs ?? 0 })).data,
        sendCommand: async (body: SyncCommandBody) => (await api.post<SyncCommandReply>("/copilot/sync_command", body)).data,
        isUnauthorized: isUnauthorizedError,
        errorMessage: (error) => {
          const message = extractErrorMessage(error);
          // The client's own transport texts say nothing to a reader.
          return message && !/^Request failed with status code|^Network Error|timeout/.test(message) ? message : null;
        },
        createClient: (config) => new SessionSyncClient(config),
        replacedTexts: deviceReplacedTexts,
        notices: {
          success: (key) => toast.success(noticeText(key)),
          warning: (key) => toast.warning(noticeText(key)),
          error: (keyOrText) => toast.error(noticeText(keyOrText)),
        },
        scroll: (request) => applyScroll(request, contentRef.current),
        windowHeight: () => window.innerHeight,
        dispatchTranslation: (detail) => window.dispatchEvent(new CustomEvent(TRANSLATION_UPDATE_EVENT, { detail })),
      }),
  );
  const state = useSyncExternalStore(controller.subscribe, controller.getSnapshot);

  useEffect(() => {
    void controller.start();
    return () => controller.dispose();
  }, [controller]);

  return { controller, state, contentRef };
}
