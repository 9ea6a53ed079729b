/** The fixed vocabularies of speech: recognition languages, stored names and translation targets. */

export const SUPPORTED_SPEECH_LANGUAGES = [
  "zh-CN",
  "en-US",
  "yue-CN",
  "ja-JP",
  "ko-KR",
  "fr-FR",
  "de-DE",
  "ru-RU",
  "it-IT",
  "es-MX",
  "nl-NL",
] as const;

export type SpeechLanguageCode = (typeof SUPPORTED_SPEECH_LANGUAGES)[number];

/** An entry of `/copilot/languages`; a record stores the Chinese `name`. */
export interface SpeechLanguageEntry {
  name?: string;
  name_en?: string;
  code?: string;
  description?: string;
  description_en?: string;
}

export interface SortedSpeechLanguage extends SpeechLanguageEntry {
  code: SpeechLanguageCode;
  label: string;
  description: string;
}

export const DEFAULT_SPEECH_LANGUAGES: SpeechLanguageEntry[] = [
  { name: "中文", name_en: "Chinese", code: "zh-CN" },
  { name: "英文", name_en: "English", code: "en-US" },
  { name: "粤语", name_en: "Cantonese", code: "yue-CN" },
];

export const DEFAULT_SPEECH_LANGUAGE_NAME = "英文";
export const DEFAULT_SPEECH_LANGUAGE_CODE = "en-US";

const ENGLISH_NAMES: Record<string, string> = {
  中文: "Chinese",
  英文: "English",
  英语: "English",
  粤语: "Cantonese",
  日语: "Japanese",
  韩语: "Korean",
  法语: "French",
  德语: "German",
  俄语: "Russian",
  意大利语: "Italian",
  西班牙语: "Spanish",
  荷兰语: "Dutch",
};

export const TRANSLATION_LANGUAGES = ["zh-CN", "en", "ja", "ko", "fr", "de", "es", "it", "ru", "nl"] as const;
export type TranslationLanguage = (typeof TRANSLATION_LANGUAGES)[number];

export interface TranslationSettings {
  question_translation_language: string;
  answer_translation_language: string;
}

export const DEFAULT_TRANSLATION_SETTINGS: TranslationSettings = {
  question_translation_language: "",
  answer_translation_language: "",
};

export function translationLanguageKey(code: TranslationLanguage): string {
  return `interview.translation.languages.${code}`;
}

function isChineseInterface(language: string): boolean {
  return language.toLowerCase().startsWith("zh");
}

function isSupported(code: unknown): code is SpeechLanguageCode {
  return typeof code === "string" && (SUPPORTED_SPEECH_LANGUAGES as readonly string[]).includes(code);
}

function rank(code: SpeechLanguageCode): number {
  if (code === "en-US") return 0;
  if (code === "yue-CN") return 2;
  return 1;
}

/** Usable entries, English first and Cantonese last, labelled for the interface language. */
export function sortSpeechLanguages(
  languages: SpeechLanguageEntry[] = DEFAULT_SPEECH_LANGUAGES,
  uiLanguage = "en",
): SortedSpeechLanguage[] {
  const chinese = isChineseInterface(uiLanguage);
  return languages
    .filter((entry): entry is SpeechLanguageEntry & { code: SpeechLanguageCode } => isSupported(entry.code))
    .map((entry, order) => ({ entry, order }))
    .sort((a, b) => rank(a.entry.code) - rank(b.entry.code) || a.order - b.order)
    .map(({ entry }) => ({
      ...entry,
      label: (!chinese && entry.name_en) || entry.name || "",
      description: (!chinese && entry.description_en) || entry.description || "",
    }));
}

export function toEnglishLanguageName(name: string | null | undefined, uiLanguage = "en"): string {
  if (!name) return "-";
  if (isChineseInterface(uiLanguage)) return name;
  return ENGLISH_NAMES[name] ?? name;
}
