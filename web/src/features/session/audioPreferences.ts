/** The audio set-up a user chose last time, kept across sessions. */
export const AUDIO_PREFERENCES_KEY = "interviewAudioPreferences";

/** 1: system audio (with the microphone for the user's own words); 2: microphone only. */
export type AudioMode = 1 | 2;

export interface AudioPreferences {
  sourceMode?: AudioMode;
  systemDeviceId?: string;
  microphoneDeviceId?: string;
}

function storage(): Storage | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

const optionalText = (value: unknown) => (typeof value === "string" && value !== "" ? value : undefined);

/**
 * Only values that make sense are taken; anything else falls back to the default. The system
 * device is not restored on macOS, where the device list changes with every capture permission.
 */
export function readAudioPreferences(platform: string): AudioPreferences {
  let raw: unknown;
  try {
    raw = JSON.parse(storage()?.getItem(AUDIO_PREFERENCES_KEY) ?? "null");
  } catch {
    return {};
  }
  if (typeof raw !== "object" || raw === null) return {};
  const stored = raw as Record<string, unknown>;
  const preferences: AudioPreferences = {};
  if (stored.sourceMode === 1 || stored.sourceMode === 2) preferences.sourceMode = stored.sourceMode;
  const system = optionalText(stored.systemDeviceId);
  if (system && platform !== "macos") preferences.systemDeviceId = system;
  const microphone = optionalText(stored.microphoneDeviceId);
  if (microphone) preferences.microphoneDeviceId = microphone;
  return preferences;
}

export function saveAudioPreferences(preferences: AudioPreferences): void {
  try {
    storage()?.setItem(AUDIO_PREFERENCES_KEY, JSON.stringify(preferences));
  } catch (error) {
    console.warn("Could not save the audio preferences:", error);
  }
}
