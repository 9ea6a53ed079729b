/**
 * Audio worklet of the browser capture path: turns the microphone or screen-share
 * track into 16 kHz PCM16 chunks and posts them to the page. Loaded through
 * `workletUrl.ts`, bundled as a file of its own.
 */
import { PcmChunker } from "./pcmChunker";

// Globals of the AudioWorkletGlobalScope; the DOM library does not describe them.
declare const sampleRate: number;
declare class AudioWorkletProcessor {
  readonly port: MessagePort;
}
declare function registerProcessor(name: string, processor: new () => AudioWorkletProcessor): void;

const PROCESSOR_NAME = "my-processor";

class PcmChunkProcessor extends AudioWorkletProcessor {
  private readonly chunker = new PcmChunker(sampleRate);

  process(inputs: Float32Array[][]): boolean {
    const channel = inputs[0]?.[0];
    if (!channel) return false;
    const message = this.chunker.push(channel);
    if (message) this.port.postMessage(message, [message.audioData.buffer]);
    return true;
  }
}

registerProcessor(PROCESSOR_NAME, PcmChunkProcessor);
