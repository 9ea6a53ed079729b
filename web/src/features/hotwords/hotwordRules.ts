import { STATIC_GROWTH_TIERS } from "@/features/pricing";

export interface HotwordDraft {
  word: string;
  pinned: boolean;
}

/** A run of line feeds, commas and semicolons (ASCII and full-width) separates words. */
export const HOTWORD_SEPARATORS = /[\n,\uFF0C;\uFF1B]+/;
/** Counted in UTF-16 units, as recognisers bound their boost phrases. */
export const HOTWORD_MAX_LENGTH = 40;
export const HOTWORD_GROUP_NAME_MAX = 40;
/** Characters recognisers treat as syntax in a boost list. */
export const HOTWORD_FORBIDDEN_CHARS: ReadonlySet<string> = new Set([
  ..."<>{}[]|\\/@$%^&*=~`\"'\u201C\u201D\u2018\u2019!?\uFF01\uFF1F:\uFF1A\u3001",
]);

/** The word limit shown when the service sends no tier: the first tier's, else 20. */
export const DEFAULT_HOTWORD_MAX_WORDS = STATIC_GROWTH_TIERS[0]?.hotword?.max_words_per_group ?? 20;

export const hotwordKey = (word: string) => word.toLocaleLowerCase();

export interface ParsedHotwords {
  words: string[];
  duplicates: string[];
  invalid: string[];
  tooLong: string[];
}

export function parseHotwordInput(text: string): ParsedHotwords {
  const result: ParsedHotwords = { words: [], duplicates: [], invalid: [], tooLong: [] };
  const seen = new Set<string>();
  for (const piece of text.split(HOTWORD_SEPARATORS)) {
    const word = piece.replace(/\s+/g, " ").trim();
    if (word === "") continue;
    const key = hotwordKey(word);
    if (seen.has(key)) {
      result.duplicates.push(word);
      continue;
    }
    seen.add(key);
    const tooLong = word.length > HOTWORD_MAX_LENGTH;
    const invalid = [...word].some((ch) => HOTWORD_FORBIDDEN_CHARS.has(ch));
    if (tooLong) result.tooLong.push(word);
    if (invalid) result.invalid.push(word);
    if (!tooLong && !invalid) result.words.push(word);
  }
  return result;
}

/** True when a limit is given and the list would pass it. */
export function exceedsHotwordLimit(count: number, added: number, limit: number | undefined | null): boolean {
  return typeof limit === "number" && Number.isFinite(limit) && count + added > limit;
}

/** The words of `incoming` not already in the list (ignoring case), each once, in input order. */
export function newHotwords(list: readonly HotwordDraft[], incoming: readonly string[]): string[] {
  const present = new Set(list.map((d) => hotwordKey(d.word)));
  const added: string[] = [];
  for (const word of incoming) {
    const key = hotwordKey(word);
    if (present.has(key)) continue;
    present.add(key);
    added.push(word);
  }
  return added;
}

export function mergeHotwordDrafts(list: readonly HotwordDraft[], incoming: readonly string[]) {
  const added = newHotwords(list, incoming);
  return { list: [...list, ...added.map((word) => ({ word, pinned: false }))], added };
}

export function removeHotword(list: readonly HotwordDraft[], word: string): HotwordDraft[] {
  const key = hotwordKey(word);
  return list.filter((d) => hotwordKey(d.word) !== key);
}

export function toggleHotwordPin(list: readonly HotwordDraft[], word: string): HotwordDraft[] {
  const key = hotwordKey(word);
  return list.map((d) => (hotwordKey(d.word) === key ? { ...d, pinned: !d.pinned } : d));
}

const collator = new Intl.Collator();

function canonical(list: readonly HotwordDraft[]): string {
  const reduced = list.map((d) => ({ word: d.word, pinned: Boolean(d.pinned) }));
  reduced.sort((a, b) => collator.compare(a.word, b.word));
  return JSON.stringify(reduced);
}

/** Order alone never counts as a change; spelling and pins do. */
export function hotwordListsDiffer(a: readonly HotwordDraft[], b: readonly HotwordDraft[]): boolean {
  return canonical(a) !== canonical(b);
}

/** At most `max` characters, never cutting a character in two (an emoji stays whole). */
export function limitCodePoints(text: string, max: number): string {
  const points = [...text];
  return points.length <= max ? text : points.slice(0, max).join("");
}
