import { afterAll, describe, expect, it } from "vitest";
import { i18n } from "@/i18n";
import { formatDuration } from "./formatDuration";
import { getPageCount, getPageWindow } from "./pagination";

describe("formatDuration", () => {
  afterAll(() => i18n.changeLanguage("en"));

  it.each([
    ["en", 3725, "1 Hour 2 Minute 5 Second"],
    ["en", 60, "1 Minute 0 Second"],
    ["en", 0, "0 Second"],
    ["en", -5, "-5 Second"],
    ["en", 7200, "2 Hour 0 Second"],
    ["en", 3601, "1 Hour 1 Second"],
    ["zh", 3725, "1 时 2 分 5 秒"],
    ["zh", -5, "-5 秒"],
  ])("%s %i -> %s", async (language, seconds, expected) => {
    await i18n.changeLanguage(language);
    expect(formatDuration(seconds)).toBe(expected);
  });
});

describe("getPageCount", () => {
  it.each([
    [0, undefined, 1],
    [25, 10, 3],
    [25, 0, 3],
    [25, undefined, 3],
    [30, 10, 3],
    [1, 10, 1],
    [-4, 10, 1],
    [Number.NaN, 10, 1],
    [Number.POSITIVE_INFINITY, 10, 1],
    [25, -3, 3],
    [25, Number.NaN, 3],
    [25, 4.9, 7],
    // A fractional size below one floors to 0; it must not divide by zero.
    [25, 0.5, 3],
  ])("total %s, size %s -> %i", (total, size, expected) => {
    expect(getPageCount(total, size)).toBe(expected);
  });
});

describe("getPageWindow", () => {
  it.each([
    [1, 12, 5, [1, 2, 3, 4, 5]],
    [12, 12, 5, [8, 9, 10, 11, 12]],
    [6, 12, 5, [4, 5, 6, 7, 8]],
    [2, 3, 5, [1, 2, 3]],
    [99, 12, 5, [8, 9, 10, 11, 12]],
    [-3, 12, 5, [1, 2, 3, 4, 5]],
    [6, 12, 4, [4, 5, 6, 7]],
    [1, 0, 5, [1]],
    [3.7, 12.9, 5.5, [1, 2, 3, 4, 5]],
    [5, 12, 0, [5]],
  ])("page %s of %s, %s items -> %j", (current, total, max, expected) => {
    expect(getPageWindow(current, total, max)).toEqual(expected);
  });
});
