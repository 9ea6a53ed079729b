/**
 * Recognised sentences arrive as separate pieces without the space that separated them in speech.
 * Words of space-separated writing (English and the like) need it back, or the answer service is
 * asked about "Tell meabout yourself"; Chinese and Japanese are written without spaces, so their
 * pieces join directly, as do pieces that meet a CJK character on either side.
 */

// Script extensions, so marks shared by these scripts (the Japanese long-vowel mark) count as theirs.
const UNSPACED_SCRIPT =
  /[\p{scx=Han}\p{scx=Hiragana}\p{scx=Katakana}\p{scx=Bopomofo}\p{scx=Thai}\p{scx=Lao}\p{scx=Khmer}\p{scx=Myanmar}\p{scx=Tibetan}]/u;
const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;
const WHITE_SPACE = /\s/u;
// Half-width punctuation that ends a word or clause and is followed by a space in Latin text.
const CLOSING_PUNCTUATION = /[.,!?;:)\]}"'\u2019\u201d\u2026%]/u;
const LAST_LETTER_OR_DIGIT = /([\p{L}\p{N}])[^\p{L}\p{N}]*$/u;

/** A letter or digit of writing that separates its words with spaces. */
export function isSpacedWordChar(char: string): boolean {
  return LETTER_OR_DIGIT.test(char) && !UNSPACED_SCRIPT.test(char);
}

function lastCodePoint(text: string): string {
  const last = text.codePointAt(text.length - 1) ?? 0;
  // A low surrogate ends an astral character: take the pair.
  if (last >= 0xdc00 && last <= 0xdfff && text.length >= 2) return String.fromCodePoint(text.codePointAt(text.length - 2) ?? 0);
  return String.fromCodePoint(last);
}

function needsSpace(left: string, right: string): boolean {
  const before = lastCodePoint(left);
  const after = String.fromCodePoint(right.codePointAt(0) ?? 0);
  if (WHITE_SPACE.test(before) || WHITE_SPACE.test(after)) return false;
  if (!isSpacedWordChar(after)) return false;
  if (isSpacedWordChar(before)) return true;
  if (!CLOSING_PUNCTUATION.test(before)) return false;
  const word = LAST_LETTER_OR_DIGIT.exec(left);
  return word !== null && isSpacedWordChar(word[1]);
}

/** Appends a recognised piece to the text before it, restoring the word space where the writing needs one. */
export function joinRecognisedText(left: string, right: string): string {
  if (!left) return right;
  if (!right) return left;
  return needsSpace(left, right) ? `${left} ${right}` : left + right;
}
