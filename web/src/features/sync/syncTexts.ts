import i18next from "i18next";
import type { UiLanguage } from "@/i18n";

const UI_LANGUAGES: readonly UiLanguage[] = ["en", "zh"];

/**
 * The replaced notice in every interface language: the service cannot know which one the reader
 * uses, so a notice in the other language must end the connection just the same.
 */
export function deviceReplacedTexts(): string[] {
  return UI_LANGUAGES.map((language) => i18next.getFixedT(language)("interfaceText.newDeviceConnected"));
}
