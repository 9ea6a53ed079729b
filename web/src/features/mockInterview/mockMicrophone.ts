/**
 * The interview's microphone: the shared capture path (the capture worklet with its stateful
 * resampler in the browser, the host's capture in the desktop app), delivering 16 kHz PCM16 chunks.
 */
import { AudioCapture } from "@/features/audio";

/** Loudness of a PCM16 little-endian chunk as the RMS of its samples, 0 to 1. */
export function pcm16Level(chunk: ArrayBufferView | ArrayBuffer): number {
  const bytes = chunk instanceof ArrayBuffer ? new Uint8Array(chunk) : new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.byteLength);
  const samples = Math.floor(bytes.byteLength / 2);
  if (samples === 0) return 0;
  const view = new DataView(bytes.buffer, bytes.byteOffset, samples * 2);
  let sum = 0;
  for (let i = 0; i < samples; i += 1) {
    const s = view.getInt16(i * 2, true) / 32768;
    sum += s * s;
  }
  return Math.min(1, Math.sqrt(sum / samples));
}

export interface MockRecorder {
  startRecording(onChunk: (chunk: Int8Array) => void): Promise<void>;
  stopRecording(): void;
  cleanup(): void;
  isRecordingActive(): boolean;
}

export class MockMicrophoneRecorder implements MockRecorder {
  private capture: AudioCapture | null = null;
  private active = false;

  async startRecording(onChunk: (chunk: Int8Array) => void): Promise<void> {
    this.cleanup();
    const capture = new AudioCapture();
    this.capture = capture;
    let started = false;
    await new Promise<void>((resolve, reject) => {
      capture.emitter.on("start", () => {
        started = true;
        resolve();
      });
      capture.emitter.on("error", (error) => {
        if (!started) reject(error instanceof Error ? error : new Error(String(error)));
        else console.warn("Microphone capture failed", error);
      });
      capture.emitter.on("data", (chunk) => {
        if (this.active) onChunk(chunk);
      });
      this.active = true;
      capture.start("user_media");
    }).catch((error) => {
      this.cleanup();
      throw error;
    });
  }

  stopRecording(): void {
    this.cleanup();
  }

  cleanup(): void {
    this.active = false;
    const capture = this.capture;
    this.capture = null;
    if (capture) {
      capture.emitter.all.clear();
      void capture.stop().catch((error) => console.warn("Stopping the microphone failed", error));
    }
  }

  isRecordingActive(): boolean {
    return this.active;
  }
}
