import { describe, expect, it } from "vitest";
import { formatPoints, formatUsdCents } from "./format";

describe("formatPoints", () => {
  it.each<[unknown, string]>([
    [12.9, "12"],
    [0, "0"],
    [-3, "0"],
    ["5", "0"],
    [Number.NaN, "0"],
    [Number.POSITIVE_INFINITY, "0"],
    [null, "0"],
    [1234567, "1234567"],
    [1e21, "1000000000000000000000"],
  ])("%s → %s", (value, text) => {
    expect(formatPoints(value)).toBe(text);
  });
});

describe("formatUsdCents", () => {
  it.each([
    [1900, "$19"],
    [1899, "$18.99"],
    [123450, "$1,234.50"],
    [5, "$0.05"],
    [0, "$0"],
    [Number.NaN, "$0"],
    [Number.POSITIVE_INFINITY, "$0"],
    [-1900, "-$19"],
  ])("%s cents → %s", (cents, text) => {
    expect(formatUsdCents(cents)).toBe(text);
  });
});
