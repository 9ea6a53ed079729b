import i18next, { type BackendModule, type ResourceKey } from "i18next";
import { initReactI18next } from "react-i18next";
import type { CatalogueTree } from "./mergeCatalogue";
import { applyUiLanguage, detectUiLanguage, normalizeUiLanguage, type UiLanguage } from "./uiLanguage";

export {
  applyUiLanguage,
  detectUiLanguage,
  normalizeUiLanguage,
  UI_LANGUAGE_STORAGE_KEY,
  type UiLanguage,
} from "./uiLanguage";

// Each language's catalogue is a chunk of its own: the page starts with the one it shows, and the
// other loads when the language changes, before the switch, so no screen ever shows bare keys.
const catalogues: Record<UiLanguage, () => Promise<CatalogueTree>> = {
  en: () => import("./catalogues/en").then((module) => module.default),
  zh: () => import("./catalogues/zh").then((module) => module.default),
};

function loadCatalogue(language: string): Promise<CatalogueTree> {
  return catalogues[normalizeUiLanguage(language)]();
}

const catalogueBackend: BackendModule = {
  type: "backend",
  init() {},
  read(language, _namespace, callback) {
    loadCatalogue(language).then(
      (tree) => callback(null, tree as ResourceKey),
      (error: unknown) => callback(error instanceof Error ? error : new Error(String(error)), false),
    );
  },
};

// The process-wide instance: code outside components (the error resolvers, formatDuration) reads it too.
export const i18n = i18next;

const language = detectUiLanguage();

/**
 * Settles once the texts of the language the page starts in are there (English is the fallback
 * for any key a language lacks, so a Chinese start loads it as well); the first render waits for it.
 */
export const catalogueReady: Promise<void> = i18n
  .use(catalogueBackend)
  .use(initReactI18next)
  .init({
    lng: language,
    fallbackLng: "en",
    supportedLngs: ["zh", "en"],
    nonExplicitSupportedLngs: false,
    interpolation: { escapeValue: false },
    returnNull: false,
    debug: false,
    initImmediate: false,
  })
  .then(
    () => undefined,
    (error: unknown) => console.error("The text catalogue could not be loaded:", error),
  );

applyUiLanguage(language);
i18n.on("languageChanged", (changed) => {
  applyUiLanguage(changed);
});

export default i18n;
