import { describe, expect, it } from "vitest";
import { receiveLoadedHotwords, markHotwordsSaved, isHotwordEditorDirty } from "./hotwordEditorState";
import {
  DEFAULT_HOTWORD_MAX_WORDS,
  exceedsHotwordLimit,
  hotwordListsDiffer,
  limitCodePoints,
  mergeHotwordDrafts,
  parseHotwordInput,
  removeHotword,
  toggleHotwordPin,
  type HotwordDraft,
} from "./hotwordRules";

const drafts = (...words: string[]): HotwordDraft[] =>
  words.map((w) => ({ word: w.replace(/\*$/, ""), pinned: w.endsWith("*") }));

describe("parseHotwordInput", () => {
  const long = "x".repeat(41);
  it.each([
    [
      "mixed separators, blanks, a repeat in another case and a forbidden character",
      "Alpha, alpha ；Beta;；Gamma\nDelta@",
      { words: ["Alpha", "Beta", "Gamma"], duplicates: ["alpha"], invalid: ["Delta@"], tooLong: [] },
    ],
    ["blanks inside a word collapse", "  Spring \t  Boot  ", { words: ["Spring Boot"], duplicates: [], invalid: [], tooLong: [] }],
    ["only separators", "\n,，;；\n", { words: [], duplicates: [], invalid: [], tooLong: [] }],
    ["41 units is too long", long, { words: [], duplicates: [], invalid: [], tooLong: [long] }],
    ["too long and forbidden at once", `${long}!`, { words: [], duplicates: [], invalid: [`${long}!`], tooLong: [`${long}!`] }],
    // 20 astral characters are 40 UTF-16 units: the limit counts units, so 21 of them are too long.
    ["40 units of astral characters fit", "𝒜".repeat(20), { words: ["𝒜".repeat(20)], duplicates: [], invalid: [], tooLong: [] }],
    ["41 units of astral and ASCII are too long", `${"𝒜".repeat(20)}a`, { words: [], duplicates: [], invalid: [], tooLong: [`${"𝒜".repeat(20)}a`] }],
    ["full-width punctuation is forbidden", "你好！,：冒号,顿、号", { words: [], duplicates: [], invalid: ["你好！", "：冒号", "顿、号"], tooLong: [] }],
    ["a repeat of an invalid word is still a repeat", "a@b, A@B", { words: [], duplicates: ["A@B"], invalid: ["a@b"], tooLong: [] }],
  ])("%s", (_label, text, expected) => {
    expect(parseHotwordInput(text)).toEqual(expected);
  });
});

describe("limits", () => {
  it.each([
    [19, 1, 20, false],
    [19, 2, 20, true],
    [500, 10, undefined, false],
    [0, 0, 0, false],
  ])("%i words plus %i against %s → %s", (count, added, limit, expected) => {
    expect(exceedsHotwordLimit(count, added, limit)).toBe(expected);
  });

  it("shows the first tier's word limit when the service sends none", () => {
    expect(DEFAULT_HOTWORD_MAX_WORDS).toBe(20);
  });

  it("cuts names between characters, never inside one", () => {
    expect(limitCodePoints("😀".repeat(41), 40)).toBe("😀".repeat(40));
    expect(limitCodePoints("abc", 40)).toBe("abc");
  });
});

describe("editing a list", () => {
  it("appends new words unpinned, once each, ignoring case", () => {
    const merged = mergeHotwordDrafts(drafts("Alpha*"), ["alpha", "Beta", "BETA", "Gamma"]);
    expect(merged.added).toEqual(["Beta", "Gamma"]);
    expect(merged.list).toEqual(drafts("Alpha*", "Beta", "Gamma"));
  });

  it.each([
    ["reordering", drafts("A", "B"), drafts("B", "A"), false],
    ["pinning", drafts("A"), drafts("A*"), true],
    ["a different case", drafts("Alpha"), drafts("alpha"), true],
    ["pin and unpin", drafts("A"), toggleHotwordPin(toggleHotwordPin(drafts("A"), "a"), "A"), false],
    ["removing then adding the same word", drafts("A", "B"), mergeHotwordDrafts(removeHotword(drafts("A", "B"), "a"), ["A"]).list, false],
  ])("%s → dirty %s", (_label, saved, list, dirty) => {
    expect(hotwordListsDiffer(saved, list)).toBe(dirty);
  });

  it("takes a loaded list only while nothing is unsaved", () => {
    const clean = { list: drafts("A"), saved: drafts("A") };
    expect(receiveLoadedHotwords(clean, drafts("A", "B"))).toEqual({ list: drafts("A", "B"), saved: drafts("A", "B") });

    // A background refetch while the user has edits keeps the edits.
    const dirty = { list: drafts("A", "Typed"), saved: drafts("A") };
    const refetched = receiveLoadedHotwords(dirty, drafts("A"));
    expect(refetched.list).toEqual(drafts("A", "Typed"));
    expect(isHotwordEditorDirty(refetched)).toBe(true);
  });

  it("keeps words typed while a save ran, and the reload after it does not drop them", () => {
    const sent = drafts("A", "B");
    const duringSave = { list: drafts("A", "B", "Late"), saved: drafts("A") };
    const afterSave = markHotwordsSaved(duringSave, sent);
    const reloaded = receiveLoadedHotwords(afterSave, sent);
    expect(reloaded).toEqual({ list: drafts("A", "B", "Late"), saved: sent });
    expect(isHotwordEditorDirty(reloaded)).toBe(true);
  });
});
