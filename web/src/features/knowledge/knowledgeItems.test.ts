import { describe, expect, it } from "vitest";
import {
  buildKnowledgeItems,
  countQaCodePoints,
  cutToCodePoints,
  cutToUnits,
  filterAndSortKnowledgeGroups,
  getKnowledgeEmptyState,
  getRemainingKnowledgeSlots,
  readKnowledgeLimits,
} from "./knowledgeItems";

describe("buildKnowledgeItems", () => {
  it("maps pairs and chunks, trims their texts and sorts newest first with absent times last", () => {
    const items = buildKnowledgeItems(
      [{ id: 1, question: " Q ", answer: " line 1\nline 2 ", updated_at: 10 }, { question: "no id" }],
      [{ id: 2, content: " chunk ", updated_at: 20 }],
    );
    expect(items).toEqual([
      { key: "chunk-2", type: "chunk", id: 2, title: "", body: "chunk", updatedAt: 20 },
      { key: "qa-1", type: "qa", id: 1, title: "Q", body: "line 1\nline 2", updatedAt: 10 },
      { key: "qa-0", type: "qa", id: 0, title: "no id", body: "", updatedAt: 0 },
    ]);
  });
});

describe("character limits", () => {
  it.each([
    ["150 + 251 code points is over 400", "q".repeat(150), "a".repeat(251), 401],
    ["emoji count one each", "😀".repeat(100), "😀".repeat(100), 200],
    ["surrounding blanks do not count", "  q  ", "\na\n", 2],
  ])("%s", (_name, question, answer, expected) => {
    expect(countQaCodePoints(question, answer)).toBe(expected);
  });

  it.each([
    ["code points keep whole emoji", cutToCodePoints("ab😀😀", 3), "ab😀"],
    ["units drop a half emoji at the edge", cutToUnits("ab😀", 3), "ab"],
    ["units keep a whole emoji", cutToUnits("a😀b", 3), "a😀"],
    ["short texts stay", cutToCodePoints("abc", 5), "abc"],
  ])("%s", (_name, actual, expected) => {
    expect(actual).toBe(expected);
    expect(/\p{Surrogate}/u.test(actual)).toBe(false);
  });

  it.each([
    [78, 80, 2],
    [80, 80, 0],
    [95, 80, 0],
    [5, undefined, 75],
  ])("%i items of %s leave %i slots", (count, limit, expected) => {
    expect(getRemainingKnowledgeSlots(count, limit)).toBe(expected);
  });

  it("reads tier limits with the defaults for absent ones", () => {
    expect(readKnowledgeLimits(undefined)).toEqual({ maxGroups: null, maxItems: 80, maxChars: 400 });
    expect(readKnowledgeLimits({ knowledge: { max_groups: 2, max_items_per_group: 200, max_chars_per_item: 0 } })).toEqual({
      maxGroups: 2,
      maxItems: 200,
      maxChars: 400,
    });
  });
});

describe("filterAndSortKnowledgeGroups", () => {
  const groups = [
    { id: 1, group_name: "beta", created_at: 30, updated_at: 30 },
    { id: 2, group_name: "Alpha", created_at: 10, last_content_updated_at: 50 },
    { id: 3, group_name: "gamma", created_at: 20 },
  ];
  it.each([
    ["recent", "", [2, 1, 3]],
    ["created", "", [1, 3, 2]],
    ["name", "", [2, 1, 3]],
    ["name", "  ALP ", [2]],
    ["recent", "zzz", []],
  ] as const)("sort %s with query %j", (sort, query, ids) => {
    expect(filterAndSortKnowledgeGroups(groups, query, sort, "en").map((g) => g.id)).toEqual(ids);
  });
});

describe("getKnowledgeEmptyState", () => {
  it.each([
    ["qa", "x", "knowledge.detail.empty.noSearchQaResults", "none"],
    ["chunk", " ", "knowledge.detail.empty.chunkTitle", "chunk"],
    ["all", "", "knowledge.detail.empty.title", "qa"],
    ["all", "x", "knowledge.detail.empty.noSearchResults", "none"],
  ] as const)("%s with keyword %j", (type, keyword, titleKey, buttons) => {
    expect(getKnowledgeEmptyState(type, keyword)).toMatchObject({ titleKey, buttons });
  });
});
