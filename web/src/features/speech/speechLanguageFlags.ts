import type { SpeechLanguageCode } from "./speechLanguages";

// Small simplified 4:3 flags, inline so the picker needs no network and no extra files.
function svg(body: string): string {
  return `data:image/svg+xml,${encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 30">${body}</svg>`,
  )}`;
}

const horizontal = (a: string, b: string, c: string) =>
  svg(`<rect width="40" height="10" fill="${a}"/><rect y="10" width="40" height="10" fill="${b}"/><rect y="20" width="40" height="10" fill="${c}"/>`);
const vertical = (a: string, b: string, c: string) =>
  svg(`<rect width="14" height="30" fill="${a}"/><rect x="13" width="14" height="30" fill="${b}"/><rect x="26" width="14" height="30" fill="${c}"/>`);

const usStripes = Array.from({ length: 7 }, (_, i) => `<rect y="${(i * 30) / 6.5}" width="40" height="2.31" fill="#b22234"/>`).join("");

export const SPEECH_LANGUAGE_FLAGS: Record<SpeechLanguageCode, string> = {
  "zh-CN": svg('<rect width="40" height="30" fill="#de2910"/><polygon points="7,4 8.2,7.6 12,7.6 8.9,9.8 10.1,13.4 7,11.2 3.9,13.4 5.1,9.8 2,7.6 5.8,7.6" fill="#ffde00"/>'),
  "en-US": svg(`<rect width="40" height="30" fill="#fff"/>${usStripes}<rect width="17" height="16" fill="#3c3b6e"/>`),
  "yue-CN": svg('<rect width="40" height="30" fill="#de2910"/><circle cx="20" cy="15" r="7" fill="#fff"/><circle cx="20" cy="15" r="3" fill="#de2910"/>'),
  "ja-JP": svg('<rect width="40" height="30" fill="#fff"/><circle cx="20" cy="15" r="8" fill="#bc002d"/>'),
  "ko-KR": svg('<rect width="40" height="30" fill="#fff"/><path d="M13 15a7 7 0 0 1 14 0z" fill="#cd2e3a"/><path d="M13 15a7 7 0 0 0 14 0z" fill="#0047a0"/>'),
  "fr-FR": vertical("#0055a4", "#fff", "#ef4135"),
  "de-DE": horizontal("#000", "#dd0000", "#ffce00"),
  "ru-RU": horizontal("#fff", "#0039a6", "#d52b1e"),
  "it-IT": vertical("#009246", "#fff", "#ce2b37"),
  "es-MX": svg('<rect width="14" height="30" fill="#006847"/><rect x="13" width="14" height="30" fill="#fff"/><rect x="26" width="14" height="30" fill="#ce1126"/><circle cx="20" cy="15" r="3" fill="#8c6d3f"/>'),
  "nl-NL": horizontal("#ae1c28", "#fff", "#21468b"),
};
