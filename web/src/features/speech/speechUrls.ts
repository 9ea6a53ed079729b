/** Socket addresses and ids of the speech services. */
import { customAlphabet } from "nanoid";
import { getRequestToken, withRegionParam } from "@/api/client";
import { getEndpointConfig } from "@/config/endpoints";

const TASK_ID_ALPHABET = "1234567890abcdef";
const TASK_ID_LENGTH = 32;

/** 32 random hex-alphabet characters from the browser's cryptographic source. */
export const createTaskId: () => string = customAlphabet(TASK_ID_ALPHABET, TASK_ID_LENGTH);

export function getWebSocketBaseUrl(apiBaseUrl: string = getEndpointConfig().API_BASE_URL): string {
  if (apiBaseUrl.startsWith("https://")) return `wss://${apiBaseUrl.slice("https://".length)}`;
  if (apiBaseUrl.startsWith("http://")) return `ws://${apiBaseUrl.slice("http://".length)}`;
  return `ws://${apiBaseUrl}`;
}

function socketUrl(path: string, params: Record<string, string | number | null | undefined> = {}): string {
  const url = withRegionParam(new URL(getWebSocketBaseUrl() + path));
  const token = getRequestToken();
  if (token) url.searchParams.set("token", token);
  for (const [key, value] of Object.entries(params)) {
    if (value === undefined || value === null || String(value) === "") continue;
    url.searchParams.set(key, String(value));
  }
  return url.toString();
}

export interface AsrStreamParams {
  languageCode?: string | null;
  /** The record's stored (Chinese) language name. */
  language?: string | null;
  recordId?: string | number | null;
  speechScene?: string | null;
  position?: string | null;
}

export function getAsrStreamUrl(params: AsrStreamParams = {}): string {
  return socketUrl("/asr/stream", {
    language_code: params.languageCode,
    language: params.language,
    record_id: params.recordId,
    speech_scene: params.speechScene,
    position: params.position,
  });
}

export function getTtsStreamUrl(): string {
  return socketUrl("/tts/stream");
}

function currentTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone ?? "";
  } catch {
    return "";
  }
}

/** The provider region nearest the user, guessed from the browser's time zone. */
export function getAzureRegion(timeZone: string = currentTimeZone()): string {
  if (timeZone === "Asia/Tokyo" || timeZone === "Asia/Seoul") return "japaneast";
  if (/^(Asia|Australia|Pacific)\//.test(timeZone)) return "southeastasia";
  if (/^(Europe|Africa)\//.test(timeZone)) return "northeurope";
  return "westus2";
}
