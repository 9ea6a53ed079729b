/**
 * How the scripted recogniser favours a library's words: wherever a line holds a word of the
 * library in another letter case, the library's spelling replaces it ("kubernetes" becomes
 * "Kubernetes", "acme corp" becomes "ACME Corp"). Words made of letters or digits only match
 * whole words (a Han character next to one counts as a boundary); a word with CJK characters
 * at its edge matches anywhere, since those scripts have no blanks.
 * Longer words go first, so "Spring Boot" wins over "Spring" inside the same phrase.
 */
const WORD_CHAR = /[\p{L}\p{N}]/u;
const HAN = /\p{Script=Han}/u;

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function pattern(word: string): RegExp {
  const first = [...word][0] ?? "";
  const last = [...word].at(-1) ?? "";
  // A neighbouring Han character is a boundary too: "用iphone开发" holds the word "iPhone".
  const wordChar = "(?!\\p{Script=Han})[\\p{L}\\p{N}]";
  const before = WORD_CHAR.test(first) && !HAN.test(first) ? `(?<!${wordChar})` : "";
  const after = WORD_CHAR.test(last) && !HAN.test(last) ? `(?!${wordChar})` : "";
  return new RegExp(`${before}${escapeRegExp(word).replace(/ /g, "\\s+")}${after}`, "giu");
}

export function applyHotwords(text: string, words: readonly string[]): string {
  if (words.length === 0 || text === "") return text;
  const ordered = [...words].filter((w) => w.trim() !== "").sort((a, b) => b.length - a.length);
  // Each place is rewritten once: a later, shorter word never rewrites inside an earlier match.
  const taken: boolean[] = new Array(text.length).fill(false);
  const edits: { start: number; end: number; word: string }[] = [];
  for (const word of ordered) {
    for (const match of text.matchAll(pattern(word))) {
      const start = match.index;
      const end = start + match[0].length;
      if (taken.slice(start, end).some(Boolean)) continue;
      taken.fill(true, start, end);
      edits.push({ start, end, word });
    }
  }
  edits.sort((a, b) => b.start - a.start);
  let out = text;
  for (const { start, end, word } of edits) out = out.slice(0, start) + word + out.slice(end);
  return out;
}
