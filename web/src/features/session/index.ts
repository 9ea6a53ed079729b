export { InterviewSessionScreen, type InterviewSessionScreenProps } from "./InterviewSessionScreen";
export { useInterviewSession, SESSION_MARKS } from "./useInterviewSession";
export { SessionController, KEEP_ALIVE_INTERVAL_MS, PAUSE_TOGGLE_DEBOUNCE_MS } from "./sessionController";
export { createRecordGate, type RecordGate } from "./recordGate";
export { AUDIO_PREFERENCES_KEY, readAudioPreferences, saveAudioPreferences } from "./audioPreferences";
export { buildDetailKeys, mergeDetailMessages, storedItemToMessage } from "./detailMessages";
export { SessionProbeContext, type SessionProbe } from "./sessionProbe";
