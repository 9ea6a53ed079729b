/**
 * Wires screenshot questions into one session page: the controller with the page's list, the
 * host's capture commands and picture events, the stored interval and the member level.
 */
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import i18next from "i18next";
import { toast } from "sonner";
import { useCopilotUploadImageMutation } from "@/api/endpoints";
import { toUserErrorMessage } from "@/api/errors";
import type { QueueStreamPatch, SetMessages } from "@/features/answers";
import { getCurrentTierLevel, useMemberGrowth } from "@/features/pricing";
import {
  detectPlatform,
  formatShortcutForDisplay,
  getShortcut,
  loadShortcutConfig,
  SHORTCUT_CONFIG_CHANGED_EVENT,
} from "@/features/shortcuts";
import { AUTO_SCREENSHOT_INTERVAL_EVENT, readAutoScreenshotInterval, type AutoScreenshotIntervalDetail } from "@/features/window";
import { startAutoScreenshotCapture, stopAutoScreenshotCapture, uploadScreenshot } from "@/features/writtenTest";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { isDesktopShell } from "@/platform/host";
import { captureFullscreen, onScreenshotCaptured } from "@/platform/screenshot";
import { ScreenshotController, type ScreenshotSnapshot } from "./screenshotController";
import type { ScreenshotShortcutTexts } from "./ScreenshotToolbar";
import { TOOLS_OFF, type ToolSwitches } from "./visionRequest";

export const NARROW_SESSION_QUERY = "(max-width: 767px)";

export interface ScreenshotSessionInput {
  recordId: string;
  gate: { acquire(): AbortSignal | undefined };
  status: number | undefined;
  finished: boolean;
  isWrittenTest: boolean;
  setMessages: SetMessages;
  queuePatch: QueueStreamPatch;
  /** Whether a triple-click region capture is under way. */
  isRegionCapture?: () => boolean;
  /** The page's answer tool switches, read when a request is built; absent: none. */
  tools?: () => ToolSwitches | undefined;
}

export interface ScreenshotSession {
  controller: ScreenshotController;
  state: ScreenshotSnapshot;
  isDesktop: boolean;
  isNarrow: boolean;
  /** The host delivers pictures to this page. */
  subscribed: boolean;
  shortcuts: ScreenshotShortcutTexts;
}

function shortcutTexts(): ScreenshotShortcutTexts {
  const platform = detectPlatform();
  const config = loadShortcutConfig(platform);
  const text = (action: "screenshot" | "multiImage" | "autoScreenshot") => formatShortcutForDisplay(getShortcut(config, action, platform), platform);
  return { screenshot: text("screenshot"), multiImage: text("multiImage"), autoScreenshot: text("autoScreenshot") };
}

export function useScreenshotSession(input: ScreenshotSessionInput): ScreenshotSession {
  const [isDesktop] = useState(isDesktopShell);
  const isNarrow = useMediaQuery(NARROW_SESSION_QUERY);
  const growth = useMemberGrowth({ enabled: isDesktop });
  const keepImage = useCopilotUploadImageMutation({ mutation: { meta: { handlesError: true } } });

  const latest = useRef({ input, isNarrow, level: 1, keepImage: keepImage.mutateAsync });
  latest.current = { input, isNarrow, level: getCurrentTierLevel(growth.data), keepImage: keepImage.mutateAsync };

  const controllerRef = useRef<ScreenshotController | null>(null);
  if (controllerRef.current === null) {
    controllerRef.current = new ScreenshotController({
      gate: { acquire: () => latest.current.input.gate.acquire() },
      context: () => {
        const { input: current, isNarrow: narrow, level } = latest.current;
        return {
          recordId: Number(current.recordId),
          isWrittenTest: current.isWrittenTest,
          isDesktop,
          isNarrow: narrow,
          status: current.status,
          level,
          tools: current.tools?.() ?? TOOLS_OFF,
        };
      },
      captureFullscreen,
      startAutoCapture: startAutoScreenshotCapture,
      stopAutoCapture: stopAutoScreenshotCapture,
      upload: uploadScreenshot,
      keepImage: (url) => latest.current.keepImage({ image_url: url, record_id: Number(latest.current.input.recordId) }),
      list: {
        prepend: (message) => latest.current.input.setMessages((list) => [message, ...list]),
        queuePatch: (id, patch, final) => latest.current.input.queuePatch(id, patch, final),
      },
      notices: {
        error: (text) => toast.error(text),
        warning: (text) => toast.warning(text),
        success: (text) => toast.success(text),
        info: (text) => toast.info(text),
      },
      t: (key, values) => i18next.t(key, values),
      describeError: toUserErrorMessage,
      isRegionCapture: () => latest.current.input.isRegionCapture?.() === true,
      initialInterval: readAutoScreenshotInterval(),
      // Read-aloud of screenshot answers comes with the speech tools; until then it stays silent.
      readAloud: null,
    });
  }
  const controller = controllerRef.current;
  const state = useSyncExternalStore(controller.subscribe, controller.getSnapshot);

  useEffect(() => {
    controller.revive();
    return () => controller.dispose();
  }, [controller]);

  // Automatic screenshots end with the conditions they need (record running, wide window).
  useEffect(() => {
    controller.syncContext();
  }, [controller, input.status, input.isWrittenTest, isNarrow]);

  useEffect(() => {
    if (input.finished) controller.onSessionFinished();
  }, [controller, input.finished]);

  useEffect(() => {
    const onInterval = (event: Event) => {
      const seconds = (event as CustomEvent<Partial<AutoScreenshotIntervalDetail> | undefined>).detail?.intervalSeconds;
      controller.setAutoInterval(typeof seconds === "number" ? seconds : readAutoScreenshotInterval());
    };
    window.addEventListener(AUTO_SCREENSHOT_INTERVAL_EVENT, onInterval);
    return () => window.removeEventListener(AUTO_SCREENSHOT_INTERVAL_EVENT, onInterval);
  }, [controller]);

  // Pictures are followed from before the start, so the first one after it is never missed;
  // the record gate decides whether one is taken.
  const [subscribed, setSubscribed] = useState(false);
  useEffect(() => {
    if (!isDesktop || input.finished) return;
    let cancelled = false;
    let unlisten: (() => void) | null = null;
    onScreenshotCaptured((event) => {
      const bytes = (event as { image_data?: unknown } | null)?.image_data;
      if (Array.isArray(bytes) || bytes instanceof Uint8Array) controller.handleScreenshotCaptured(bytes);
    }).then(
      (remove) => {
        if (cancelled) {
          remove();
          return;
        }
        unlisten = remove;
        setSubscribed(true);
      },
      (error: unknown) => console.error("Screenshot events are not available:", error),
    );
    return () => {
      cancelled = true;
      unlisten?.();
      setSubscribed(false);
    };
  }, [controller, isDesktop, input.finished]);

  const [shortcuts, setShortcuts] = useState(shortcutTexts);
  useEffect(() => {
    const refresh = () => setShortcuts(shortcutTexts());
    window.addEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, refresh);
    return () => window.removeEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, refresh);
  }, []);

  return useMemo(
    () => ({ controller, state, isDesktop, isNarrow, subscribed, shortcuts }),
    [controller, state, isDesktop, isNarrow, subscribed, shortcuts],
  );
}
