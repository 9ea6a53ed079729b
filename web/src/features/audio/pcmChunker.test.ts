import { afterEach, describe, expect, it, vi } from "vitest";
import { floatToPcm16Bytes, PcmChunker, StreamingResampler } from "./pcmChunker";

function signal(length: number, seed = 7): Float32Array {
  // Deterministic noise plus a tone: interpolation errors at block edges show up in both.
  let state = seed;
  return Float32Array.from({ length }, (_, i) => {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    return 0.5 * Math.sin(i / 9) + 0.4 * (state / 0x7fffffff - 0.5);
  });
}

function inBlocks(resampler: StreamingResampler, input: Float32Array, sizes: number[]): Float32Array {
  const parts: number[] = [];
  let offset = 0;
  let i = 0;
  while (offset < input.length) {
    const size = sizes[i++ % sizes.length]!;
    parts.push(...resampler.process(input.subarray(offset, offset + size)));
    offset += size;
  }
  return Float32Array.from(parts);
}

describe("StreamingResampler", () => {
  it.each([
    [48_000, [128]],
    [44_100, [128]],
    [44_100, [128, 7, 1, 300, 0, 33]],
    [22_050, [128, 5]],
    [8_000, [128, 3]],
  ])("at %i Hz in blocks of %j equals a one-shot resample", (rate, sizes) => {
    const input = signal(rate / 2); // half a second
    const oneShot = new StreamingResampler(rate).process(input);
    const blocked = inBlocks(new StreamingResampler(rate), input, sizes);
    expect(blocked.length).toBe(oneShot.length);
    for (let i = 0; i < oneShot.length; i++) expect(blocked[i]).toBeCloseTo(oneShot[i]!, 6);
  });

  it("interpolates linearly between neighbouring input frames", () => {
    // 32 kHz → 16 kHz takes every second frame; 24 kHz → 16 kHz lands half-way every other output.
    expect([...new StreamingResampler(32_000).process(Float32Array.from([0, 1, 2, 3, 4, 5]))]).toEqual([0, 2, 4]);
    const ramp = Float32Array.from([0, 0.25, 0.5, 0.75, 1, 1.25]);
    const out = new StreamingResampler(24_000).process(ramp);
    expect([...out].map((v) => Number(v.toFixed(4)))).toEqual([0, 0.375, 0.75, 1.125]);
  });

  it("uses the previous block's last frame across the edge", () => {
    const resampler = new StreamingResampler(24_000);
    // Outputs at input positions 0, 1.5, 3, 4.5 ...; position 1.5 straddles the edge of [0, 1] | [2, 3].
    const first = resampler.process(Float32Array.from([0, 0.5]));
    const second = resampler.process(Float32Array.from([1, 1.5]));
    expect([...first, ...second]).toEqual([0, 0.75, 1.5]);
  });

  it("passes 16 kHz input through untouched", () => {
    const block = signal(128);
    expect(new StreamingResampler(16_000).process(block)).toBe(block);
  });
});

describe("floatToPcm16Bytes", () => {
  it.each([
    [1, 32767],
    [2, 32767],
    [-1, -32768],
    [-3, -32768],
    [0.5, 16383], // 16383.5 truncated toward zero
    [-0.5, -16384],
    [-0.00001, 0], // -0.32768 truncated toward zero
    [Number.NaN, 0],
  ])("%f → %i, little-endian", (sample, expected) => {
    const bytes = floatToPcm16Bytes(Float32Array.from([sample]));
    expect(bytes).toBeInstanceOf(Int8Array);
    expect(new DataView(bytes.buffer).getInt16(0, true)).toBe(expected);
  });
});

describe("PcmChunker", () => {
  it("at 16 kHz posts exactly 6,400 bytes every 25 blocks", () => {
    const chunker = new PcmChunker(16_000);
    const posts: number[] = [];
    for (let block = 1; block <= 100; block++) {
      const message = chunker.push(signal(128, block));
      if (message) posts.push(block, message.audioData.length, message.sampleCount);
    }
    expect(posts).toEqual([25, 6400, 25, 50, 6400, 50, 75, 6400, 75, 100, 6400, 100]);
  });

  it("at 48 kHz posts after every 75 blocks (9,600 frames) with 3,200 samples each", () => {
    const chunker = new PcmChunker(48_000);
    const sizes: number[] = [];
    let blocks = 0;
    for (let block = 1; block <= 225; block++) {
      const message = chunker.push(signal(128, block));
      if (message) {
        sizes.push(message.audioData.length);
        expect(block - blocks).toBe(75);
        blocks = block;
      }
    }
    expect(sizes).toEqual([6400, 6400, 6400]);
  });
});

describe("the worklet script", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  it("registers my-processor, posts chunks and ends when the input goes away", async () => {
    const registered = new Map<string, new () => { port: unknown; process(inputs: Float32Array[][]): boolean }>();
    const posted: unknown[] = [];
    vi.stubGlobal("sampleRate", 16_000);
    vi.stubGlobal(
      "AudioWorkletProcessor",
      class {
        port = { postMessage: (message: unknown) => posted.push(message) };
      },
    );
    vi.stubGlobal("registerProcessor", (name: string, ctor: new () => never) => registered.set(name, ctor));
    await import("./pcmChunkProcessor.worklet");

    const Processor = registered.get("my-processor")!;
    const processor = new Processor();
    for (let i = 0; i < 25; i++) expect(processor.process([[signal(128, i)]])).toBe(true);
    expect(posted).toHaveLength(1);
    expect((posted[0] as { audioData: Int8Array }).audioData.length).toBe(6400);
    expect(processor.process([[]])).toBe(false);
    expect(processor.process([])).toBe(false);
  });
});
