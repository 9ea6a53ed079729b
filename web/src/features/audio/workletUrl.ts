// Bundled as a separate script so the audio context can load it by URL from our own origin.
import url from "./pcmChunkProcessor.worklet.ts?worker&url";

export const PCM_WORKLET_URL: string = url;
export const PCM_PROCESSOR_NAME = "my-processor";
