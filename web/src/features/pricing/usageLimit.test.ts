import { describe, expect, it } from "vitest";
import { getUsageLimitStatus, type UsageLimitStatus } from "./usageLimit";

describe("getUsageLimitStatus", () => {
  it.each<[number, number, number | undefined, UsageLimitStatus]>([
    [7, 10, undefined, "available"],
    [8, 10, undefined, "warning"],
    [10, 10, undefined, "full"],
    [11, 10, undefined, "exceeded"],
    [1, 2, undefined, "available"],
    [2, 2, undefined, "full"],
    [3, 5, undefined, "available"],
    [4, 5, undefined, "warning"],
    [63, 80, undefined, "available"],
    [64, 80, undefined, "warning"],
    [5, 0, undefined, "available"],
    [5, -1, undefined, "available"],
    [5000, Number.POSITIVE_INFINITY, undefined, "available"],
    [5, Number.NaN, undefined, "available"],
    // 10 × 0.7 is 7.000000000000001 in binary; the warning still starts at 7.
    [7, 10, 0.7, "warning"],
    [6, 10, 0.7, "available"],
    [3, 10, 0.3, "warning"],
  ])("%s of %s (ratio %s) is %s", (current, limit, warningRatio, status) => {
    expect(getUsageLimitStatus({ current, limit, warningRatio })).toBe(status);
  });
});
