import type { TFunction } from "i18next";
import { toUserErrorMessageOr } from "@/api/errors";

/** What a failed create, rename or delete shows. */
export const hotwordActionFailure = (error: unknown, t: TFunction) => toUserErrorMessageOr(error, t("hotwords.dialog.actionFailed"));

/** Seconds since 1970 as a local date and 24-hour time; "-" when absent. */
export function formatHotwordTime(seconds: number | undefined | null): string {
  if (typeof seconds !== "number" || !Number.isFinite(seconds) || seconds <= 0) return "-";
  return new Date(seconds * 1000).toLocaleString(undefined, {
    year: "numeric",
    month: "2-digit",
    day: "2-digit",
    hour: "2-digit",
    minute: "2-digit",
    hour12: false,
  });
}
