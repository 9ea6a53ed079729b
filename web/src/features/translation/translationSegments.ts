/**
 * Which pieces of a text are translated: long questions are cut at sentence ends so each piece is a
 * request of its own; answers always go whole.
 */
import type { TranslationKind } from "./translationResult";

export const TRANSLATION_LENGTH_LIMITS: Record<TranslationKind, number> = { question: 4_000, answer: 16_000 };
/** A sentence end cuts only this many UTF-16 units after the piece's start, so pieces are not tiny. */
export const MIN_SEGMENT_UNITS = 79;
/** Past this many units a piece is cut at any white space, for text without sentence ends. */
export const MAX_SEGMENT_UNITS = 2_800;

const FENCE = "```";
const FULL_STOPS = new Set(["。", "！", "？", "\n", "\r"]);
const STOPS_BEFORE_SPACE = new Set([".", "!", "?"]);
const SPACE = /\s/;

export function translationLengthLimit(kind: TranslationKind): number {
  return TRANSLATION_LENGTH_LIMITS[kind];
}

export function codePointLength(text: string): number {
  let count = 0;
  for (const _ of text) count += 1;
  return count;
}

/** Cuts a text at sentence ends outside fenced code; positions count UTF-16 units. */
export function splitTranslationSegments(text: string, keepTail: boolean): string[] {
  const segments: string[] = [];
  let start = 0;
  let inFence = false;
  const cut = (end: number) => {
    const piece = text.slice(start, end).trim();
    if (piece !== "") segments.push(piece);
    start = end;
  };
  for (let i = 0; i < text.length; i += 1) {
    if (text.startsWith(FENCE, i)) {
      inFence = !inFence;
      i += FENCE.length - 1;
      continue;
    }
    if (inFence) continue;
    const ch = text[i];
    const sentenceEnd = FULL_STOPS.has(ch) || (STOPS_BEFORE_SPACE.has(ch) && i + 1 < text.length && SPACE.test(text[i + 1]));
    const offset = i - start;
    if ((sentenceEnd && offset >= MIN_SEGMENT_UNITS) || (SPACE.test(ch) && offset >= MAX_SEGMENT_UNITS)) cut(i + 1);
  }
  if (keepTail) cut(text.length);
  return segments;
}

/** The pieces of a final text that are asked for; none while the text is still changing. */
export function translationSegments(kind: TranslationKind, text: string, complete: boolean): string[] {
  const trimmed = text.trim();
  if (!complete || trimmed === "") return [];
  if (kind === "question" && codePointLength(trimmed) > TRANSLATION_LENGTH_LIMITS.question) {
    return splitTranslationSegments(trimmed, true);
  }
  return [trimmed];
}
