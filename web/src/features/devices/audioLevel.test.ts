import { describe, expect, it } from "vitest";
import { computeAudioLevel, smoothAudioLevel } from "./audioLevel";

/** PCM16 little-endian bytes of the given samples, as the capture delivers them (signed bytes). */
function pcm(samples: number[]): Int8Array {
  const bytes = new Int8Array(samples.length * 2);
  const view = new DataView(bytes.buffer);
  samples.forEach((sample, index) => view.setInt16(index * 2, sample, true));
  return bytes;
}

const repeat = (value: number, count: number) => new Array<number>(count).fill(value);

describe("computeAudioLevel", () => {
  it.each([
    ["an empty chunk", new Int8Array(0), 0],
    ["a single byte", Int8Array.of(0x7f), 0],
    ["silence", pcm(repeat(0, 3200)), 0],
    ["a full-scale square wave", pcm(Array.from({ length: 3200 }, (_, i) => (i % 2 ? 32767 : -32768))), 1],
    // rms ≈ 0.0305 → (0.549)^0.68 ≈ 0.665, larger than the peak term 0.122
    ["6,400 bytes of samples at 1,000", pcm(repeat(1000, 3200)), 0.665],
    // rms of one sample in 3,200 at full scale is tiny; the peak term (×4, capped) decides
    ["a single click in silence", pcm([32767, ...repeat(0, 3199)]), 1],
    // one quiet click: rms term ≈ 0.0034, peak term 0.0122
    ["a quiet click below the signal threshold", pcm([100, ...repeat(0, 3199)]), 0.0122],
  ])("%s", (_name, chunk, expected) => {
    expect(computeAudioLevel(chunk)).toBeCloseTo(expected, 3);
  });

  it("reads the low byte unsigned: FF 00 is 255, not -1", () => {
    const level = computeAudioLevel(Uint8Array.of(0xff, 0x00));
    const asPositive = computeAudioLevel(pcm([255]));
    const asMinusOne = computeAudioLevel(pcm([-1]));
    expect(level).toBeCloseTo(asPositive, 10);
    expect(level).not.toBeCloseTo(asMinusOne, 5);
  });

  it("ignores a trailing odd byte", () => {
    const even = pcm(repeat(1000, 10));
    const odd = new Int8Array(even.length + 1);
    odd.set(even);
    odd[even.length] = 0x7f;
    expect(computeAudioLevel(odd)).toBe(computeAudioLevel(even));
  });

  it("reads a view into a larger buffer from its own offset", () => {
    const whole = pcm([0, 0, 1000, 1000, 0, 0]);
    const middle = new Int8Array(whole.buffer, 4, 4);
    expect(computeAudioLevel(middle)).toBeCloseTo(computeAudioLevel(pcm([1000, 1000])), 10);
  });
});

describe("smoothAudioLevel", () => {
  it.each([
    ["rising from 0 to 1 (fast attack)", 0, 1, 0.8],
    ["falling from 1 to 0 (slow release)", 1, 0, 0.55],
    ["rising a little", 0.5, 0.6, 0.58],
    ["steady", 0.3, 0.3, 0.3],
  ])("%s", (_name, previous, next, expected) => {
    expect(smoothAudioLevel(previous, next)).toBeCloseTo(expected, 10);
  });
});
