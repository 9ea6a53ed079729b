import { describe, expect, it } from "vitest";
import { isSearching, searchPositions, searchProgrammingLanguages } from "./positionSearch";

describe("searchPositions", () => {
  it.each(["engagement manager", "ENGAGEMENT MANAGER", "Engagement Manager"])(
    "lists a name shared by two sub-categories once in each, in taxonomy order (%s)",
    (text) => {
      const groups = searchPositions(text);
      expect(groups.map((group) => group.label)).toEqual([
        "Program & Delivery > Program & Delivery",
        "Finance & Supply Chain > Consulting & Strategy",
      ]);
      expect(groups.map((group) => group.positions.map((position) => position.id))).toEqual([["160108"], ["170207"]]);
    },
  );

  it("groups matches by category and sub-category in order of first appearance", () => {
    const groups = searchPositions("backend");
    expect(groups).toHaveLength(1);
    expect(groups[0].positions.map((position) => position.name)).toEqual(["Backend Engineer"]);

    const labels = searchPositions("analyst").map((group) => group.label);
    expect(labels[0]).toBe("Data & AI > Data & Analytics");
    expect(new Set(labels).size).toBe(labels.length);
  });

  it("matches the text as typed, blanks included, and finds nothing for unknown text", () => {
    // A trailing blank still has to match: only "Engineer in Test" has a blank after "engineer".
    const trailing = searchPositions("engineer ");
    expect(trailing.flatMap((group) => group.positions.map((position) => position.name))).toEqual([
      "Software Development Engineer in Test",
    ]);
    expect(searchPositions("zzz")).toEqual([]);
  });

  it("lists a repeated position id only once", () => {
    const position = { id: "1", name: "Twin" };
    const taxonomy = [
      {
        id: "c",
        name: "C",
        children: [
          { id: "s1", name: "S1", children: [position] },
          { id: "s2", name: "S2", children: [position] },
        ],
      },
    ];
    expect(searchPositions("twin", taxonomy).map((group) => group.label)).toEqual(["C > S1"]);
  });
});

describe("isSearching", () => {
  it.each([
    ["", false],
    ["   ", false],
    [" qa ", true],
  ])("%j → %s", (text, expected) => {
    expect(isSearching(text)).toBe(expected);
  });
});

describe("searchProgrammingLanguages", () => {
  it.each([
    ["", 12],
    ["SCRIPT", 2],
    ["c", 4],
    ["cobol", 0],
  ])("%j gives %i languages", (text, count) => {
    expect(searchProgrammingLanguages(text)).toHaveLength(count);
  });
});
