/**
 * Loudness of a capture chunk as a meter reads it (0 to 1) and the smoothing that keeps a meter
 * from flickering. The curve lifts quiet speech well into the visible range; the peak term makes
 * a short click register even when the chunk's average is low.
 */

/** A chunk at or above this level counts as audible signal. */
export const AUDIO_SIGNAL_THRESHOLD = 0.04;

const RMS_GAIN = 18;
const RMS_CURVE = 0.68;
const PEAK_GAIN = 4;
const FULL_SCALE = 32_768;

/** Level of a chunk of 16-bit little-endian PCM; a trailing odd byte is ignored. */
export function computeAudioLevel(chunk: ArrayBufferView): number {
  const sampleCount = Math.floor(chunk.byteLength / 2);
  if (sampleCount === 0) return 0;
  const view = new DataView(chunk.buffer, chunk.byteOffset, sampleCount * 2);
  let sumOfSquares = 0;
  let peak = 0;
  for (let index = 0; index < sampleCount; index++) {
    const sample = view.getInt16(index * 2, true) / FULL_SCALE;
    sumOfSquares += sample * sample;
    const magnitude = Math.abs(sample);
    if (magnitude > peak) peak = magnitude;
  }
  const rms = Math.sqrt(sumOfSquares / sampleCount);
  return Math.max(Math.min(1, (rms * RMS_GAIN) ** RMS_CURVE), Math.min(1, peak * PEAK_GAIN));
}

/** Fast attack, slower release: a meter jumps up with a sound and sinks back gently. */
export function smoothAudioLevel(previous: number, next: number): number {
  return next > previous ? previous * 0.2 + next * 0.8 : previous * 0.55 + next * 0.45;
}

export function clampLevel(level: number): number {
  if (!Number.isFinite(level)) return 0;
  return Math.min(1, Math.max(0, level));
}
