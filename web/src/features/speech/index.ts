export {
  SpeechTranscriber,
  SpeechError,
  SpeechReconnectExhaustedError,
  SPEECH_RECONNECT_EXHAUSTED_KEY,
  SPEECH_SERVICE_FAILED_KEY,
  type FinalSentence,
  type PartialSentence,
  type SpeechTranscriberEvents,
  type SpeechTranscriberOptions,
} from "./speechTranscriber";
export {
  useSpeechTranscriber,
  transcriptRole,
  type SpeechTranscriberControls,
  type TranscriptRole,
  type UseSpeechTranscriberOptions,
} from "./useSpeechTranscriber";
export * from "./speechLanguages";
export { SpeechLanguageLabel, type SpeechLanguageLabelProps } from "./SpeechLanguageLabel";
export { TranslationLanguageFields, type TranslationLanguageFieldsProps } from "./TranslationLanguageFields";
export { getAsrStreamUrl, getTtsStreamUrl, getWebSocketBaseUrl, createTaskId } from "./speechUrls";
export { SpeechSocket, type WebSocketLike, type SpeechSocketOptions } from "./speechSocket";
