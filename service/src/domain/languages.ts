export interface SpeechLanguage {
  name: string;
  name_en: string;
  code: string;
  description?: string;
  description_en?: string;
}

/** Recognition languages offered to new records; a record stores the Chinese `name`. */
export const SPEECH_LANGUAGES: SpeechLanguage[] = [
  { name: "英文", name_en: "English", code: "en-US" },
  { name: "中文", name_en: "Chinese", code: "zh-CN", description: "普通话", description_en: "Mandarin" },
  { name: "粤语", name_en: "Cantonese", code: "yue-CN" },
  { name: "日语", name_en: "Japanese", code: "ja-JP" },
  { name: "韩语", name_en: "Korean", code: "ko-KR" },
  { name: "法语", name_en: "French", code: "fr-FR" },
  { name: "德语", name_en: "German", code: "de-DE" },
  { name: "俄语", name_en: "Russian", code: "ru-RU" },
  { name: "意大利语", name_en: "Italian", code: "it-IT" },
  { name: "西班牙语", name_en: "Spanish", code: "es-MX" },
  { name: "荷兰语", name_en: "Dutch", code: "nl-NL" },
];

export const DEFAULT_LANGUAGE_NAME = "英文";

/** Older clients store English as "英语". */
const ALIASES: Record<string, string> = { 英语: "英文" };

export function findLanguage(name: string): SpeechLanguage | undefined {
  const canonical = ALIASES[name] ?? name;
  return SPEECH_LANGUAGES.find((l) => l.name === canonical);
}

export const TRANSLATION_LANGUAGES = ["zh-CN", "en", "ja", "ko", "fr", "de", "es", "it", "ru", "nl"] as const;
