import i18next from "i18next";
import { toast } from "sonner";
import type { HideTaskbarOutcome } from "./hideTaskbar";

/** Tells the user why the taskbar icon did not change; a change that worked needs no word. */
export function reportHideTaskbarOutcome(outcome: HideTaskbarOutcome): void {
  if (outcome.kind === "recoveryShortcutUnavailable") {
    toast.error(i18next.t("window.recoveryShortcutUnavailable"));
  } else if (outcome.kind === "failed") {
    toast.error(i18next.t("window.hideTaskbarFailed", { error: outcome.message }));
  }
}
