/**
 * Which interface language a page starts in. Free of imports: the page's inline start script is
 * built from this file too, so the first screen it paints picks the language by the same rule.
 */

export type UiLanguage = "zh" | "en";

export const UI_LANGUAGE_STORAGE_KEY = "brevanto_ui_language";

const CHINESE_PATTERN = /^zh(?:[-_]|$)/i;

export function normalizeUiLanguage(value?: string | null): UiLanguage {
  return typeof value === "string" && CHINESE_PATTERN.test(value) ? "zh" : "en";
}

export function detectUiLanguage(): UiLanguage {
  try {
    const stored = window.localStorage.getItem(UI_LANGUAGE_STORAGE_KEY);
    if (stored) return normalizeUiLanguage(stored);
    const browser = window.navigator.languages?.[0] || window.navigator.language;
    return normalizeUiLanguage(browser || "en");
  } catch {
    return "en";
  }
}

export function applyUiLanguage(code?: string | null): UiLanguage {
  const language = normalizeUiLanguage(code);
  if (typeof document !== "undefined") {
    document.documentElement.lang = language === "zh" ? "zh-CN" : "en";
  }
  try {
    window.localStorage.setItem(UI_LANGUAGE_STORAGE_KEY, language);
  } catch {
    // The choice still applies to this page; the next start detects it again.
  }
  return language;
}
