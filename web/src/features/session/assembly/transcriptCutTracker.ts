/**
 * After "Answer now" closes a question in the middle of a recognizer sentence, the recognizer keeps
 * sending the whole sentence as it grows. The tracker remembers what was already submitted per
 * recognizer sentence so that later results carry only the words spoken after the cut, under an id
 * of their own (the original id is already closed).
 */

import { isSpacedWordChar } from "./joinRecognisedText";

export const CUT_TRACKER_CAPACITY = 128;
/** How far the recognizer may have rewritten the submitted words and still be aligned with them. */
export const CUT_ALIGN_WINDOW = 24;

interface Cut {
  text: string;
  revision: number;
}

interface KeptChar {
  char: string;
  /** Position in the text, in code points. */
  position: number;
}

export interface AcceptedResult {
  id: string;
  content: string;
}

function lettersAndDigits(text: string): KeptChar[] {
  const kept: KeptChar[] = [];
  let position = 0;
  for (const char of text) {
    if (/[\p{L}\p{N}]/u.test(char)) kept.push({ char: char.toLowerCase(), position });
    position += 1;
  }
  return kept;
}

const APOSTROPHE = /['\u2019]/u;

/**
 * The text from B's letter or digit number `index`. A cut that falls inside a word of spaced
 * writing ("the" submitted, "their team" heard) starts at that word instead, so the new question
 * never begins with a broken word such as "ir team".
 */
function textFrom(text: string, kept: KeptChar[], index: number): string {
  if (index >= kept.length) return "";
  const chars = Array.from(text);
  let start = kept[index].position;
  const inWord = (at: number) =>
    at >= 0 && (isSpacedWordChar(chars[at]) || (APOSTROPHE.test(chars[at]) && at > 0 && isSpacedWordChar(chars[at - 1])));
  if (isSpacedWordChar(chars[start])) while (inWord(start - 1)) start -= 1;
  return chars.slice(start).join("");
}

function isPrefix(prefix: KeptChar[], of: KeptChar[]): boolean {
  if (prefix.length > of.length) return false;
  return prefix.every((item, index) => item.char === of[index].char);
}

/** Edit distance between `a` and every prefix of `b` up to `limit` characters: entry j is for b[0..j). */
function distancesToPrefixes(a: KeptChar[], b: KeptChar[], limit: number): number[] {
  let row = Array.from({ length: limit + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i += 1) {
    const next = [i];
    for (let j = 1; j <= limit; j += 1) {
      const substitution = row[j - 1] + (a[i - 1].char === b[j - 1].char ? 0 : 1);
      next.push(Math.min(substitution, row[j] + 1, next[j - 1] + 1));
    }
    row = next;
  }
  return row;
}

/** Number of B's letters and digits that correspond to the submitted text A. */
function alignedLength(a: KeptChar[], b: KeptChar[]): number {
  const limit = Math.min(b.length, a.length + CUT_ALIGN_WINDOW);
  const distances = distancesToPrefixes(a, b, limit);
  let best = -1;
  let bestScore = Number.POSITIVE_INFINITY;
  // Among equally close prefixes, the one nearest A's own length wins.
  for (let f = Math.max(0, a.length - CUT_ALIGN_WINDOW); f <= limit; f += 1) {
    const score = distances[f] + 0.01 * Math.abs(f - a.length);
    if (score < bestScore) {
      best = f;
      bestScore = score;
    }
  }
  return best < 0 ? limit : best;
}

export class TranscriptCutTracker {
  private readonly cuts = new Map<string, Cut>();

  /** Records that `text` of the recognizer sentence `sentenceId` was submitted. */
  commit(sentenceId: string, text: string): void {
    const previous = this.cuts.get(sentenceId);
    if (previous) this.cuts.delete(sentenceId);
    else if (this.cuts.size >= CUT_TRACKER_CAPACITY) {
      const oldest = this.cuts.keys().next().value;
      if (oldest !== undefined) this.cuts.delete(oldest);
    }
    this.cuts.set(sentenceId, { text, revision: (previous?.revision ?? 0) + 1 });
  }

  /** The part of a new result still to be shown, and the id it goes under. */
  accept(sentenceId: string, text: string): AcceptedResult {
    const cut = this.cuts.get(sentenceId);
    if (!cut) return { id: sentenceId, content: text };
    const a = lettersAndDigits(cut.text);
    const b = lettersAndDigits(text);
    const start = isPrefix(a, b) ? a.length : alignedLength(a, b);
    return { id: `${sentenceId}:after:${cut.revision}`, content: textFrom(text, b, start) };
  }
}
