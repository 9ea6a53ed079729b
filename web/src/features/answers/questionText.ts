/** Comparisons of question texts that ignore case, spacing and punctuation. */

/** Lower case without white space, punctuation or symbols: what is left is what was said. */
export function normalizeQuestionText(text: string): string {
  return text.toLowerCase().replace(/[\s\p{P}\p{S}]+/gu, "");
}

/** Equal after keeping only letters and digits, lower-cased. */
export function isSameQuestionText(a: string, b: string): boolean {
  const keep = (text: string) => text.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, "");
  return keep(a) === keep(b);
}
