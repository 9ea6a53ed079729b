export * from "./audioCapture";
export * from "./waitForCaptureStart";
export * from "./useAudioRecorder";
