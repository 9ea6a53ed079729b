export {
  TTSWebSocketClient,
  TTS_CONNECT_TIMEOUT_MS,
  TTS_FINALIZE_QUIET_MS,
  TTS_SYNTHESIS_TIMEOUT_MS,
  type TTSClientOptions,
  type TTSEventName,
  type TTSHandlers,
  type TTSPlayer,
  type TTSSocket,
} from "./ttsClient";
export {
  StreamingAudioPlayer,
  audioMimeType,
  clampPlaybackRate,
  type AudioEnvironment,
  type MediaSourceLike,
  type MediaSourceSupport,
  type SourceBufferLike,
} from "./streamingAudioPlayer";
export { TTSError, createTTSInterruptedError, isTTSInterruptedError } from "./ttsErrors";
export { DEFAULT_TTS_CONFIG, type TTSConfig } from "./ttsFrames";
export { createReadAloud, type ReadAloud } from "./readAloud";
