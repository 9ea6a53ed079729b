/**
 * How the header reads the window's screen-share protection: the pill it shows, and the
 * problem that earns one warning toast.
 */
import type { WindowContentProtectionStatus } from "@/features/window";

export type PillTone = "ok" | "warning" | "off";

export interface StatusPill {
  tone: PillTone;
  labelKey: string;
}

export function screenSharePill(status: WindowContentProtectionStatus | null): StatusPill {
  if (!status) return { tone: "off", labelKey: "window.screenShareHiddenChecking" };
  if (!status.supported) return { tone: "warning", labelKey: "window.screenShareHiddenUnsupported" };
  if (status.reason) return { tone: "warning", labelKey: "window.screenShareHiddenFailed" };
  if (status.effective) return { tone: "ok", labelKey: "window.hiddenFromScreenShare" };
  return { tone: "off", labelKey: "window.screenShareHiddenStatusDisabled" };
}

export function clickThroughPill(enabled: boolean): StatusPill {
  return enabled
    ? { tone: "ok", labelKey: "window.clickThroughStatusEnabled" }
    : { tone: "off", labelKey: "window.clickThroughStatusDisabled" };
}

/** "unsupported", the status's own reason, "apply_failed" after a failed request, or null. */
export function protectionProblem(
  status: WindowContentProtectionStatus | null,
  requestFailed: boolean,
): string | null {
  if (status && !status.supported) return "unsupported";
  if (status?.reason) return status.reason;
  return requestFailed ? "apply_failed" : null;
}

/**
 * Remembers the last problem warned about, so each new problem warns once and a problem that
 * clears and comes back warns again. Answers the catalogue key of the warning to show, if any.
 */
export class ProtectionWarnings {
  private lastShown: string | null = null;

  next(problem: string | null): string | null {
    if (problem === null) {
      this.lastShown = null;
      return null;
    }
    if (problem === this.lastShown) return null;
    this.lastShown = problem;
    return problem === "unsupported"
      ? "window.screenShareHiddenUnsupportedDescription"
      : "window.screenShareHiddenFailedDescription";
  }
}
