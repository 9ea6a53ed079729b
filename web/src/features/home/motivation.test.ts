import { describe, expect, it } from "vitest";
import {
  chooseMotivation,
  MOTIVATION_STORAGE_KEY,
  OPENING_MOTIVATION_ATTRIBUTE,
  openingMotivation,
  pickOpeningMotivation,
  pickRandomIndex,
  readPreviousMotivation,
  releaseOpeningMotivation,
} from "./motivation";

describe("pickRandomIndex", () => {
  it.each([
    [0, -1, 0.7, 0],
    [1, 0, 0.7, 0],
    [20, -1, 0, 0],
    [20, -1, 0.999, 19],
    // With 4 excluded, draws over 19 slots skip it.
    [20, 4, 0, 0],
    [20, 4, 3.99 / 19, 3],
    [20, 4, 4 / 19, 5],
    [20, 4, 0.9999, 19],
    // Out of range or not whole: no restriction.
    [20, 25, 0.999, 19],
    [20, 4.5, 4 / 20, 4],
    [20, Number.NaN, 4 / 20, 4],
    // A source that breaks its promise still gives an index in range.
    [20, 19, 1, 18],
  ])("count %s, previous %s, draw %s gives %s", (count, previous, draw, expected) => {
    expect(pickRandomIndex(count, previous, () => draw)).toBe(expected);
  });

  it("never repeats the previous index and reaches every other one equally", () => {
    const hits = new Array(20).fill(0);
    for (let slot = 0; slot < 19; slot += 1) hits[pickRandomIndex(20, 4, () => (slot + 0.5) / 19)] += 1;
    expect(hits[4]).toBe(0);
    expect(hits.filter((count, index) => index !== 4 && count === 1)).toHaveLength(19);
  });
});

function memoryStorage(initial: string | null) {
  const data = new Map<string, string>();
  if (initial !== null) data.set(MOTIVATION_STORAGE_KEY, initial);
  return { getItem: (key: string) => data.get(key) ?? null, setItem: (key: string, value: string) => void data.set(key, value) };
}

describe("the phrase of a visit", () => {
  it.each([
    ["4", 4],
    ["25", 25],
    ["-1", -1],
    ["abc", -1],
    ["", -1],
    [null, -1],
  ])("reads a stored %j as %s", (stored, expected) => {
    expect(readPreviousMotivation(memoryStorage(stored))).toBe(expected);
  });

  it("stores its choice, so the next visit in the tab avoids it", () => {
    const storage = memoryStorage("4");
    const first = chooseMotivation(20, storage, () => 4 / 19);
    expect(first).toBe(5);
    expect(storage.getItem(MOTIVATION_STORAGE_KEY)).toBe("5");
    const seen = [first];
    for (let visit = 0; visit < 30; visit += 1) seen.push(chooseMotivation(20, storage, Math.random));
    seen.slice(1).forEach((index, visit) => expect(index).not.toBe(seen[visit]));
  });

  it("still chooses when the storage refuses", () => {
    const broken = { getItem: () => { throw new Error("denied"); }, setItem: () => { throw new Error("denied"); } };
    expect(chooseMotivation(20, broken, () => 0.5)).toBe(10);
  });
});

describe("openingMotivation", () => {
  it.each<[string | null, number | null]>([
    ["2", 2],
    ["0", 0],
    ["3", null],
    ["-1", null],
    ["1.5", null],
    ["", null],
    ["two", null],
    [null, null],
  ])("reads %j among three phrases as %j", (text, expected) => {
    const root = document.createElement("html");
    if (text !== null) root.setAttribute(OPENING_MOTIVATION_ATTRIBUTE, text);
    expect(openingMotivation(3, root)).toBe(expected);
  });

  it("is the start script's pick until the home page releases it", () => {
    const root = document.createElement("html");
    const picked = pickOpeningMotivation(4, root);
    expect(openingMotivation(4, root)).toBe(picked);
    releaseOpeningMotivation(root);
    expect(openingMotivation(4, root)).toBeNull();
  });
});
