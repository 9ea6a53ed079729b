export { ttsModule } from "./socket.js";
export { readSample, splitPieces, SAMPLE_PATH } from "./sample.js";
export { TTS_MODES, type TtsMode } from "./script.js";
