// @vitest-environment node
import { describe, expect, it } from "vitest";
import { mergeCatalogue } from "./mergeCatalogue";

describe("mergeCatalogue", () => {
  it("keeps every key when two files touch the same group, at any depth, and leaves the files as they were", () => {
    const first = { home: { title: "Home", cards: { start: "Start" } } };
    const second = { home: { cards: { history: "History" } }, nav: { home: "Home" } };
    const before = JSON.stringify([first, second]);
    expect(mergeCatalogue({ "b.json": second, "a.json": first })).toEqual({
      home: { title: "Home", cards: { start: "Start", history: "History" } },
      nav: { home: "Home" },
    });
    expect(JSON.stringify([first, second])).toBe(before);
  });
});
