/**
 * Keeping the overlay out of screen sharing and recordings. The host owns the
 * truth (what it was asked for and what the window accepted); the page keeps
 * the user's wish in storage so it can be applied again at every start.
 */
import { useCallback, useEffect, useRef, useState } from "react";
import type { UnlistenFn } from "@/platform/host";
import {
  WINDOW_CONTENT_PROTECTION_STATUS_EVENT,
  onWindowContentProtectionStatusChanged,
  setWindowContentProtected,
  type WindowContentProtectionStatus,
} from "@/platform/window";
import { SCREEN_SHARE_HIDDEN_KEY } from "./windowSettings";

export { WINDOW_CONTENT_PROTECTION_STATUS_EVENT, type WindowContentProtectionStatus };
export const INVALID_PROTECTION_STATUS_MESSAGE = "Invalid window content protection status response";

/** What the page assumes when it cannot ask the host: not protected. */
export const FALLBACK_PROTECTION_STATUS: Readonly<WindowContentProtectionStatus> = Object.freeze({
  desired: false,
  effective: false,
  supported: true,
  reason: "apply_failed",
});

export function readScreenShareHiddenPreference(): boolean {
  try {
    const text = window.localStorage.getItem(SCREEN_SHARE_HIDDEN_KEY);
    if (text === null) return true;
    const value: unknown = JSON.parse(text);
    return typeof value === "boolean" ? value : true;
  } catch {
    // Unreadable means the safe default: hidden.
    return true;
  }
}

export function writeScreenShareHiddenPreference(enabled: boolean): void {
  try {
    window.localStorage.setItem(SCREEN_SHARE_HIDDEN_KEY, JSON.stringify(enabled));
  } catch {
    // The host still applies the change for this run.
  }
}

export function isWindowContentProtectionStatus(value: unknown): value is WindowContentProtectionStatus {
  if (typeof value !== "object" || value === null) return false;
  const { desired, effective, supported, reason } = value as Record<string, unknown>;
  return (
    typeof desired === "boolean" &&
    typeof effective === "boolean" &&
    typeof supported === "boolean" &&
    (reason === null || typeof reason === "string")
  );
}

function validated(answer: unknown): WindowContentProtectionStatus {
  if (!isWindowContentProtectionStatus(answer)) throw new Error(INVALID_PROTECTION_STATUS_MESSAGE);
  const { desired, effective, supported, reason } = answer;
  return { desired, effective, supported, reason };
}

/** Validates a host answer and records the host's desired value as the user's preference. */
export function acceptProtectionStatus(answer: unknown): WindowContentProtectionStatus {
  const status = validated(answer);
  writeScreenShareHiddenPreference(status.desired);
  return status;
}

function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  return String(error);
}

export interface WindowContentProtection {
  status: WindowContentProtectionStatus | null;
  isPending: boolean;
  error: string | null;
  setEnabled: (enabled: boolean) => Promise<WindowContentProtectionStatus>;
}

export function useWindowContentProtection(isDesktop: boolean): WindowContentProtection {
  const [status, setStatus] = useState<WindowContentProtectionStatus | null>(null);
  const [isPending, setIsPending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const latestRequest = useRef(0);

  const setEnabled = useCallback(
    async (enabled: boolean): Promise<WindowContentProtectionStatus> => {
      if (!isDesktop) return FALLBACK_PROTECTION_STATUS;
      const request = ++latestRequest.current;
      const isLatest = () => request === latestRequest.current;
      setIsPending(true);
      setError(null);

      let result: WindowContentProtectionStatus = FALLBACK_PROTECTION_STATUS;
      let failure: string | null = null;
      try {
        const answer = await setWindowContentProtected(enabled);
        // A superseded answer must not overwrite the preference the newer request stores.
        result = isLatest() ? acceptProtectionStatus(answer) : validated(answer);
      } catch (caught) {
        result = FALLBACK_PROTECTION_STATUS;
        failure = errorMessage(caught);
      }

      if (isLatest()) {
        setStatus(result);
        setError(failure);
        setIsPending(false);
      }
      return result;
    },
    [isDesktop],
  );

  useEffect(() => {
    if (!isDesktop) {
      setStatus(null);
      setIsPending(false);
      setError(null);
      return undefined;
    }

    let cancelled = false;
    let unlisten: UnlistenFn | null = null;
    onWindowContentProtectionStatusChanged((payload) => {
      if (cancelled || !isWindowContentProtectionStatus(payload)) return;
      setStatus(acceptProtectionStatus(payload));
    }).then(
      (stop) => {
        if (cancelled) {
          stop();
          return;
        }
        unlisten = stop;
        // Applied at every mount, so a user who turned hiding off keeps it off across restarts.
        void setEnabled(readScreenShareHiddenPreference());
      },
      (caught: unknown) => {
        if (cancelled) return;
        setStatus(FALLBACK_PROTECTION_STATUS);
        setError(errorMessage(caught));
      },
    );

    return () => {
      cancelled = true;
      unlisten?.();
    };
  }, [isDesktop, setEnabled]);

  return { status, isPending, error, setEnabled };
}
