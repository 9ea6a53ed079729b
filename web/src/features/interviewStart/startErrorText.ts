import type { TFunction } from "i18next";
import { toUserErrorMessage } from "@/api/errors";
import { TranslationCapabilityError } from "@/features/translation";

/** The one toast of a failed start: the probe's reason, the error's own message, or the generic text. */
export function startErrorText(error: unknown, t: TFunction): string {
  if (error instanceof TranslationCapabilityError) return t(`interview.translation.errors.${error.reason}`);
  if (typeof error === "object" && error !== null) {
    return toUserErrorMessage(error) ?? t("interview.startModal.createFailed");
  }
  return t("interview.startModal.createFailed");
}
