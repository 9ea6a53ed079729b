/** The address of the ElevenLabs realtime speech-to-text socket. */
import { normalizeBaseUrl, type BuildEnv } from "@/config/endpoints";

export const DEFAULT_ELEVENLABS_BASE_URL = "wss://api.elevenlabs.io";
export const ELEVENLABS_REALTIME_PATH = "/v1/speech-to-text/realtime";

/**
 * Test builds may point the provider at a local stand-in (`VITE_ELEVENLABS_BASE_URL`, a ws:// or
 * wss:// origin with an optional path prefix). A production build always talks to the real
 * provider, so a stray setting can never send users' audio elsewhere.
 */
export function resolveElevenLabsBaseUrl(env: BuildEnv, allowOverride: boolean): string {
  if (!allowOverride) return DEFAULT_ELEVENLABS_BASE_URL;
  const value = normalizeBaseUrl(env.VITE_ELEVENLABS_BASE_URL);
  return value !== null && /^wss?:\/\/[^/]/i.test(value) ? value : DEFAULT_ELEVENLABS_BASE_URL;
}

export const ELEVENLABS_BASE_URL = resolveElevenLabsBaseUrl(import.meta.env as BuildEnv, __BREVANTO_DEV_PAGES__);

/** "zh-CN" → "zh"; a code without a region stays whole. */
function primaryLanguage(language: string): string {
  const dash = language.indexOf("-");
  return dash < 0 ? language : language.slice(0, dash);
}

const SECONDARY_LANGUAGE: Record<string, string> = { zh: "en", en: "zh" };

export function elevenLabsRealtimeUrl(baseUrl: string, direct: Record<string, unknown>): string {
  // The token and key terms are the service's data: they go through URLSearchParams, never by hand.
  const query = new URLSearchParams({
    model_id: "scribe_v2_realtime",
    token: typeof direct.token === "string" ? direct.token : "",
    audio_format: "pcm_16000",
    commit_strategy: "vad",
    vad_silence_threshold_secs: "1",
  });
  const primary = typeof direct.language === "string" ? primaryLanguage(direct.language.trim()) : "";
  if (primary !== "") {
    query.set("language_code", primary);
    const secondary = SECONDARY_LANGUAGE[primary];
    if (secondary) query.set("secondary_languages", secondary);
  }
  if (Array.isArray(direct.keyterms)) {
    for (const term of direct.keyterms) {
      if (typeof term === "string" && term.trim() !== "") query.append("keyterms", term);
    }
  }
  return `${baseUrl}${ELEVENLABS_REALTIME_PATH}?${query.toString()}`;
}
