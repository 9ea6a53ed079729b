/**
 * The root layout's window controls: screen-share protection applied from the
 * stored preference, the "global" shortcuts (the show/hide recovery shortcut
 * among them, which the host itself carries out), and the hide-taskbar
 * preference applied again at every start. Outside the desktop host it does
 * nothing.
 */
import { useEffect, useMemo, useRef, useState } from "react";
import i18next from "i18next";
import { toast } from "sonner";
import {
  SHORTCUT_CONFIG_CHANGED_EVENT,
  loadShortcutConfig,
  registerShortcutScope,
  unregisterShortcutScope,
  type ShortcutConfig,
  type ShortcutConfigChangedDetail,
} from "@/features/shortcuts";
import {
  SKIP_TASKBAR_EVENT,
  readSkipTaskbarPreference,
  DEFAULT_OPACITY_PERCENT,
  useOptionalOpacity,
  useWindowContentProtection,
  type EnabledDetail,
  type WindowContentProtectionStatus,
} from "@/features/window";
import { isDesktopShell } from "@/platform/host";
import { GlobalWindowHandlers } from "./globalWindowHandlers";
import { applyHideTaskbar } from "./hideTaskbar";
import { reportHideTaskbarOutcome } from "./hideTaskbarFeedback";
import { setProtectionState, trackShortcutStatuses } from "./windowControlsStore";
import { hidesDockIcon, hostWindow } from "./windowHost";

export interface GlobalWindowControls {
  /** Whether clicks pass through the window; always off after a page load. */
  clickThroughEnabled: boolean;
  protectionStatus: WindowContentProtectionStatus | null;
  protectionPending: boolean;
  protectionError: string | null;
}

export function useGlobalWindowControls(): GlobalWindowControls {
  const isDesktop = isDesktopShell();
  const protection = useWindowContentProtection(isDesktop);
  // Without a provider (a bare test render) there is no window opacity to step.
  const opacityContext = useOptionalOpacity();
  const opacityPercent = opacityContext?.opacityPercent ?? DEFAULT_OPACITY_PERCENT;
  const setOpacityPercent = opacityContext?.setOpacityPercent ?? (() => undefined);
  const [clickThroughEnabled, setClickThroughEnabled] = useState(false);
  const [config, setConfig] = useState<ShortcutConfig>(() => loadShortcutConfig());

  // Handlers live as long as the layout; they read the latest values through these.
  const opacity = useRef(opacityPercent);
  opacity.current = opacityPercent;
  const setOpacity = useRef(setOpacityPercent);
  setOpacity.current = setOpacityPercent;
  const clickThrough = useRef(false);
  const skipTaskbar = useRef(readSkipTaskbarPreference());

  const handlers = useMemo(
    () =>
      new GlobalWindowHandlers({
        host: hostWindow,
        now: () => performance.now(),
        dockIcon: hidesDockIcon(),
        getOpacity: () => opacity.current,
        setOpacity: (percent) => {
          opacity.current = percent;
          setOpacity.current(percent);
        },
        getClickThrough: () => clickThrough.current,
        setClickThrough: (enabled) => {
          clickThrough.current = enabled;
          setClickThroughEnabled(enabled);
        },
        getSkipTaskbar: () => skipTaskbar.current,
        onClickThroughFailed: () => toast.warning(i18next.t("window.clickThroughProtectionConflict")),
        onHideTaskbarOutcome: reportHideTaskbarOutcome,
      }).handlers(),
    [],
  );

  const { status, isPending, error, setEnabled } = protection;
  useEffect(() => {
    setProtectionState({ status, isPending, error, setEnabled: isDesktop ? setEnabled : null });
  }, [status, isPending, error, setEnabled, isDesktop]);

  useEffect(() => {
    const onSkipTaskbar = (event: Event) => {
      const detail = (event as CustomEvent<EnabledDetail>).detail;
      if (typeof detail?.enabled === "boolean") skipTaskbar.current = detail.enabled;
    };
    const onConfig = (event: Event) => {
      const detail = (event as CustomEvent<ShortcutConfigChangedDetail>).detail;
      setConfig(detail?.config ?? loadShortcutConfig());
    };
    const stopTracking = trackShortcutStatuses();
    window.addEventListener(SKIP_TASKBAR_EVENT, onSkipTaskbar);
    window.addEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, onConfig);
    return () => {
      stopTracking();
      window.removeEventListener(SKIP_TASKBAR_EVENT, onSkipTaskbar);
      window.removeEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, onConfig);
    };
  }, []);

  // Once per page load, after the first registration: hiding the icon needs the recovery shortcut in place.
  const taskbarRestored = useRef(false);
  useEffect(() => {
    if (!isDesktop) return undefined;
    let cancelled = false;
    void registerShortcutScope({ scope: "global", config, handlers, isDesktop }).then(async () => {
      if (cancelled || taskbarRestored.current) return;
      taskbarRestored.current = true;
      if (!readSkipTaskbarPreference()) return;
      // The process starts with the icon shown; the stored wish is carried out again.
      reportHideTaskbarOutcome(await applyHideTaskbar(hostWindow, true, { dockIcon: hidesDockIcon(), current: false }));
    });
    return () => {
      cancelled = true;
    };
  }, [isDesktop, config, handlers]);

  useEffect(() => {
    if (!isDesktop) return undefined;
    return () => {
      void unregisterShortcutScope("global");
    };
  }, [isDesktop]);

  return {
    clickThroughEnabled,
    protectionStatus: status,
    protectionPending: isPending,
    protectionError: error,
  };
}
