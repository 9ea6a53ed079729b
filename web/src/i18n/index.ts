import i18next, { type Resource } from "i18next";
import { initReactI18next } from "react-i18next";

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

type GroupFile = Record<string, unknown>;

const files = import.meta.glob<GroupFile>("../locales/*/*.json", { eager: true, import: "default" });

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// A deep merge, so that two files touching the same group never silently drop each other's keys.
function mergeInto(target: Record<string, unknown>, source: Record<string, unknown>) {
  for (const [key, value] of Object.entries(source)) {
    const existing = target[key];
    if (isPlainObject(existing) && isPlainObject(value)) mergeInto(existing, value);
    else target[key] = isPlainObject(value) ? mergeInto({}, value) : value;
  }
  return target;
}

/** Merges every group file of a language into one tree; exported for the catalogue checks. */
export function buildCatalogue(): Record<UiLanguage, Record<string, unknown>> {
  const catalogue: Record<UiLanguage, Record<string, unknown>> = { en: {}, zh: {} };
  for (const [path, content] of Object.entries(files)) {
    const match = /\/locales\/(en|zh)\/[^/]+\.json$/.exec(path);
    if (!match) continue;
    mergeInto(catalogue[match[1] as UiLanguage], content);
  }
  return catalogue;
}

export const catalogueFiles = files;

const catalogue = buildCatalogue();
const resources: Resource = {
  en: { translation: catalogue.en },
  zh: { translation: catalogue.zh },
};

// The process-wide instance: code outside components (the error resolvers, formatDuration) reads it too.
export const i18n = i18next;

void i18n.use(initReactI18next).init({
  resources,
  lng: detectUiLanguage(),
  fallbackLng: "en",
  supportedLngs: ["zh", "en"],
  nonExplicitSupportedLngs: false,
  interpolation: { escapeValue: false },
  returnNull: false,
  debug: false,
  initImmediate: false,
});

applyUiLanguage(i18n.language);
i18n.on("languageChanged", (language) => {
  applyUiLanguage(language);
});

export default i18n;
