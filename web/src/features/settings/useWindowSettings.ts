/**
 * The settings dialog's view of the window: the host's answers read when the
 * dialog mounts with the sidebar, kept current through the change events that
 * the global shortcuts send as well.
 */
import { useCallback, useEffect, useState } from "react";
import i18next from "i18next";
import {
  ALWAYS_ON_TOP_EVENT,
  SKIP_TASKBAR_EVENT,
  notifyAlwaysOnTopChanged,
  readSkipTaskbarPreference,
  type EnabledDetail,
} from "@/features/window";
import { isDesktopShell } from "@/platform/host";
import { applyHideTaskbar } from "./hideTaskbar";
import { reportHideTaskbarOutcome } from "./hideTaskbarFeedback";
import { errorText, hidesDockIcon, hostWindow } from "./windowHost";

export interface WindowSettings {
  isDesktop: boolean;
  version: string | null;
  alwaysOnTop: boolean;
  /** False until the host answered, and again after a failed change. */
  alwaysOnTopReady: boolean;
  setAlwaysOnTop: (enabled: boolean) => Promise<void>;
  skipTaskbar: boolean;
  skipTaskbarPending: boolean;
  setSkipTaskbar: (enabled: boolean) => Promise<void>;
  /** The last window-control failure, in the host's words. */
  controlError: string | null;
}

function onEnabled(event: string, apply: (enabled: boolean) => void): () => void {
  const listener = (e: Event) => {
    const detail = (e as CustomEvent<EnabledDetail>).detail;
    if (typeof detail?.enabled === "boolean") apply(detail.enabled);
  };
  window.addEventListener(event, listener);
  return () => window.removeEventListener(event, listener);
}

export function useWindowSettings(): WindowSettings {
  const isDesktop = isDesktopShell();
  const [version, setVersion] = useState<string | null>(null);
  const [alwaysOnTop, setAlwaysOnTopState] = useState(false);
  const [alwaysOnTopReady, setAlwaysOnTopReady] = useState(false);
  const [skipTaskbar, setSkipTaskbarState] = useState(readSkipTaskbarPreference);
  const [skipTaskbarPending, setSkipTaskbarPending] = useState(false);
  const [controlError, setControlError] = useState<string | null>(null);

  useEffect(() => {
    const stops = [onEnabled(ALWAYS_ON_TOP_EVENT, setAlwaysOnTopState), onEnabled(SKIP_TASKBAR_EVENT, setSkipTaskbarState)];
    return () => stops.forEach((stop) => stop());
  }, []);

  useEffect(() => {
    if (!isDesktop) return undefined;
    let active = true;
    hostWindow.appVersion().then(
      (value) => active && setVersion(value),
      (error: unknown) => console.error("Failed to get app version:", error),
    );
    hostWindow.isAlwaysOnTop().then(
      (enabled) => {
        if (!active) return;
        setAlwaysOnTopState(enabled);
        setAlwaysOnTopReady(true);
      },
      (error: unknown) => {
        console.error("Failed to initialize window controls:", error);
        if (active) setControlError(errorText(error));
      },
    );
    return () => {
      active = false;
    };
  }, [isDesktop]);

  const setAlwaysOnTop = useCallback(
    async (enabled: boolean) => {
      if (!alwaysOnTopReady) return;
      try {
        await hostWindow.setAlwaysOnTop(enabled);
        setAlwaysOnTopState(enabled);
        notifyAlwaysOnTopChanged(enabled);
        setControlError(null);
      } catch (error) {
        console.error("Failed to set always on top:", error);
        setControlError(errorText(error));
        setAlwaysOnTopReady(false);
      }
    },
    [alwaysOnTopReady],
  );

  const setSkipTaskbar = useCallback(
    async (enabled: boolean) => {
      if (!isDesktop || skipTaskbarPending) return;
      setSkipTaskbarPending(true);
      try {
        const outcome = await applyHideTaskbar(hostWindow, enabled, { dockIcon: hidesDockIcon(), current: skipTaskbar });
        if (outcome.kind === "failed") setControlError(i18next.t("window.hideTaskbarFailed", { error: outcome.message }));
        else if (outcome.kind === "applied") setControlError(null);
        // A failure is already on the dialog's error line; only the refusal needs a toast.
        else reportHideTaskbarOutcome(outcome);
      } finally {
        setSkipTaskbarPending(false);
      }
    },
    [isDesktop, skipTaskbar, skipTaskbarPending],
  );

  return {
    isDesktop,
    version,
    alwaysOnTop,
    alwaysOnTopReady,
    setAlwaysOnTop,
    skipTaskbar,
    skipTaskbarPending,
    setSkipTaskbar,
    controlError,
  };
}
