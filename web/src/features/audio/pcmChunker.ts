/**
 * The arithmetic of the capture worklet, kept free of worklet globals so it can be
 * exercised directly. Everything here runs on the audio rendering thread: no
 * allocation beyond the output arrays, no logging.
 */

export const TARGET_SAMPLE_RATE = 16_000;

/**
 * Linear-interpolating resampler whose phase carries across render blocks, so a
 * stream cut into 128-frame blocks comes out the same as if it had been resampled
 * in one piece (no clicks or dropped samples at block edges).
 */
export class StreamingResampler {
  /** Input frames consumed before the current block. */
  private consumed = 0;
  /** Index of the next output sample, counted from the start of the stream. */
  private nextOutput = 0;
  private lastSample = 0;

  constructor(
    readonly inputRate: number,
    readonly outputRate: number = TARGET_SAMPLE_RATE,
  ) {}

  process(block: Float32Array): Float32Array {
    if (this.inputRate === this.outputRate) return block;
    const length = block.length;
    if (length === 0) return new Float32Array(0);
    const start = this.consumed;
    const end = start + length;
    const out: number[] = [];
    for (;;) {
      const position = (this.nextOutput * this.inputRate) / this.outputRate;
      if (position > end - 1) break;
      const u = position - start;
      const n = Math.floor(u);
      const fraction = u - n;
      // n is -1 only for the gap between the previous block's last frame and this block's first.
      const left = n < 0 ? this.lastSample : block[n]!;
      const right = n + 1 < length ? block[n + 1]! : left;
      out.push(left + (right - left) * fraction);
      this.nextOutput += 1;
    }
    this.consumed = end;
    this.lastSample = block[length - 1]!;
    return Float32Array.from(out);
  }
}

/** Float samples to PCM16 little-endian, as signed bytes. NaN becomes silence. */
export function floatToPcm16Bytes(samples: Float32Array): Int8Array {
  const buffer = new ArrayBuffer(samples.length * 2);
  const view = new DataView(buffer);
  for (let i = 0; i < samples.length; i++) {
    let value = samples[i]!;
    if (Number.isNaN(value)) value = 0;
    value = Math.max(-1, Math.min(1, value));
    view.setInt16(i * 2, Math.trunc(value < 0 ? value * 32_768 : value * 32_767), true);
  }
  return new Int8Array(buffer);
}

export interface PcmChunkMessage {
  audioData: Int8Array;
  sampleCount: number;
  bitCount: number;
}

/**
 * Collects converted blocks and hands them out every 200 ms of input. At a 16 kHz
 * context that is exactly 6,400 bytes per message.
 */
export class PcmChunker {
  private readonly resampler: StreamingResampler;
  private readonly interval: number;
  private countdown: number;
  private blocks = 0;
  private kept: Int8Array[] = [];

  constructor(contextRate: number) {
    this.resampler = new StreamingResampler(contextRate);
    this.interval = Math.max(1, Math.round(0.2 * contextRate));
    this.countdown = this.interval;
  }

  push(block: Float32Array): PcmChunkMessage | null {
    this.kept.push(floatToPcm16Bytes(this.resampler.process(block)));
    this.blocks += 1;
    this.countdown -= block.length;
    if (this.countdown > 0) return null;
    this.countdown += this.interval;
    const total = this.kept.reduce((sum, part) => sum + part.length, 0);
    const audioData = new Int8Array(total);
    let offset = 0;
    for (const part of this.kept) {
      audioData.set(part, offset);
      offset += part.length;
    }
    this.kept = [];
    return { audioData, sampleCount: this.blocks, bitCount: this.blocks };
  }
}
