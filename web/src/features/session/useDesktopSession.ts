/**
 * Wires the host-only steps into the session page: the triple-click monitor and its status, the
 * "interview" shortcut scope with the page's handlers, re-registered when the configuration
 * changes, and the clean-up when the page goes away.
 */
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import i18next from "i18next";
import { toast } from "sonner";
import { INACTIVE_STATUS, TripleClickMonitor, type TripleClickStatus } from "@/features/screenshots";
import {
  SHORTCUT_CONFIG_CHANGED_EVENT,
  detectPlatform,
  loadShortcutConfig,
  registerShortcutScope,
  unregisterShortcutScope,
  type ShortcutHandlers,
} from "@/features/shortcuts";
import { isDesktopShell } from "@/platform/host";
import { checkPermission } from "@/platform/permissions";
import {
  getTripleClickMonitoringStatus,
  onTripleClickStatusChanged,
  startTripleClickMonitoring,
  stopTripleClickMonitoring,
} from "@/platform/screenshot";
import { DesktopSessionSetup } from "./desktopSession";
import { pickSessionShortcutHandlers, type SessionShortcutHandlers } from "./sessionShortcuts";

export interface DesktopSessionInput {
  inProgress: boolean;
  finished: boolean;
  isWrittenTest: boolean;
  /** Read at each press, so they may change between renders. */
  handlers: SessionShortcutHandlers;
}

export interface DesktopSession {
  setup: DesktopSessionSetup;
  monitor: TripleClickMonitor | null;
  tripleClick: TripleClickStatus;
}

const NO_MONITOR = { subscribe: () => () => undefined, getSnapshot: () => INACTIVE_STATUS };

export function useDesktopSession(input: DesktopSessionInput): DesktopSession {
  const [isDesktop] = useState(isDesktopShell);
  const latest = useRef(input);
  latest.current = input;

  const [monitor] = useState(() =>
    isDesktop
      ? new TripleClickMonitor({
          getStatus: getTripleClickMonitoringStatus,
          subscribe: onTripleClickStatusChanged,
          start: startTripleClickMonitoring,
          stop: stopTripleClickMonitoring,
          checkAccessibility: () => checkPermission("accessibility"),
          permissionNotice: (text) => toast.info(text),
          t: (key) => i18next.t(key),
        })
      : null,
  );

  const [setup] = useState(() => {
    // Presses are looked up at press time, so one set of wrappers serves every registration.
    const call = (action: keyof SessionShortcutHandlers) => () => latest.current.handlers[action]?.();
    const wrappers = (): ShortcutHandlers => {
      const present: SessionShortcutHandlers = {};
      for (const action of Object.keys(latest.current.handlers) as (keyof SessionShortcutHandlers)[]) {
        if (latest.current.handlers[action]) present[action] = call(action);
      }
      return pickSessionShortcutHandlers(present, latest.current.isWrittenTest);
    };
    const platform = detectPlatform();
    return new DesktopSessionSetup({
      isDesktop,
      isFinished: () => latest.current.finished,
      isInProgress: () => latest.current.inProgress,
      registerShortcuts: (active) =>
        registerShortcutScope({ scope: "interview", config: loadShortcutConfig(platform), handlers: wrappers(), active, isDesktop, platform }),
      unregisterShortcuts: () => unregisterShortcutScope("interview"),
      monitor,
    });
  });

  const tripleClick = useSyncExternalStore(monitor?.subscribe ?? NO_MONITOR.subscribe, monitor?.getSnapshot ?? NO_MONITOR.getSnapshot);

  useEffect(() => {
    setup.revive();
    void monitor?.attach();
    return () => void setup.teardown();
  }, [monitor, setup]);

  useEffect(() => {
    void setup.statusChanged();
  }, [setup, input.inProgress, input.finished]);

  useEffect(() => {
    const refresh = () => void setup.registerShortcuts();
    window.addEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, refresh);
    return () => window.removeEventListener(SHORTCUT_CONFIG_CHANGED_EVENT, refresh);
  }, [setup]);

  return { setup, monitor, tripleClick };
}
