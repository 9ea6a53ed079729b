import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

/** The spoken sample made by assets/tts/make-sample.sh: constant-bitrate MP3, 22,050 Hz mono. */
export const SAMPLE_PATH = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..", "..", "assets", "tts", "sample.mp3");

let cached: Buffer | null = null;

export function readSample(): Buffer {
  cached ??= readFileSync(SAMPLE_PATH);
  return cached;
}

/** Cuts at fixed byte counts, not at frame boundaries, as a network stream arrives. */
export function splitPieces(audio: Buffer, size: number): Buffer[] {
  const pieces: Buffer[] = [];
  for (let at = 0; at < audio.length; at += size) pieces.push(audio.subarray(at, at + size));
  return pieces;
}
