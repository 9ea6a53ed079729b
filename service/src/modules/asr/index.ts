export { asrModule, type AsrFailureMode } from "./socket.js";
export { frameRms, ScriptedRecognizer, type RecognizedSentence, type VadOptions } from "./recognizer.js";
