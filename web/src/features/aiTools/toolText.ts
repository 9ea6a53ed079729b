import type { TFunction } from "i18next";
import type { Text } from "./toolRules";

/** A rule's text in the interface language; a feature named by its key is translated first. */
export function resolveToolText(t: TFunction, text: Text | undefined): string {
  if (!text) return "";
  const values = { ...(text.values ?? {}) };
  if (typeof values.featureKey === "string") values.feature = t(values.featureKey);
  return t(text.key, values) as string;
}
