import { describe, expect, it } from "vitest";
import {
  formatReadinessExpiry,
  formatReadinessPoints,
  getReadinessReasons,
  readinessAction,
  readinessNoticeSchema,
  truncateToHundredths,
  type ReadinessNoticeReply,
} from "./readinessNotice";

const VALID: ReadinessNoticeReply = {
  code: 0,
  policy_version: "2024-01",
  user_id: "42",
  checked_at: "2024-05-01T10:00:00+08:00",
  remain_seconds: 1200,
  remain_points: 20,
  membership_status: "none",
  membership_horizon_hours: 72,
  low_points_threshold: 60,
  reasons: ["low_points"],
};

describe("readinessNoticeSchema", () => {
  it.each([
    ["a complete reply", {}, true],
    ["a UTC date written with Z", { checked_at: "2024-05-01T02:00:00Z" }, true],
    ["an expiry date with an offset", { membership_expired_at: "2024-05-03T02:00:00-05:00" }, true],
    ["a threshold other than 60", { low_points_threshold: 30 }, false],
    ["a non-zero code", { code: 1 }, false],
    ["a date without an offset", { checked_at: "2024-05-01T10:00:00" }, false],
    ["a numeric user id", { user_id: 42 }, false],
    ["an empty policy version", { policy_version: "" }, false],
    ["fractional seconds left", { remain_seconds: 1.5 }, false],
    ["negative points", { remain_points: -0.01 }, false],
    ["a zero horizon", { membership_horizon_hours: 0 }, false],
    ["an unknown membership status", { membership_status: "trial" }, false],
    ["an unknown reason", { reasons: ["low_points", "banned"] }, false],
  ])("%s → %s", (_name, change, valid) => {
    expect(readinessNoticeSchema.safeParse({ ...VALID, ...change }).success).toBe(valid);
  });
});

describe("getReadinessReasons", () => {
  const EXPIRY = "2024-05-03T02:00:00Z";
  it.each([
    ["low balance without membership", { remain_seconds: 3599 }, ["low_points"]],
    ["exactly an hour left is not low", { remain_seconds: 3600 }, []],
    ["low balance with an active membership", { membership_status: "active" }, []],
    ["low balance while the membership is expiring", { membership_status: "expiring" }, ["low_points"]],
    [
      "expired, with its date, in the reply's order",
      { membership_status: "expired", membership_expired_at: EXPIRY, reasons: ["membership_expired", "low_points"] },
      ["membership_expired", "low_points"],
    ],
    ["expiring without a date", { membership_status: "expiring", reasons: ["membership_expiring"] }, []],
    [
      "expiring with a date",
      { membership_status: "expiring", membership_expired_at: EXPIRY, reasons: ["membership_expiring"] },
      ["membership_expiring"],
    ],
    [
      "a reason that contradicts the status",
      { membership_status: "active", membership_expired_at: EXPIRY, reasons: ["membership_expired"] },
      [],
    ],
    ["no reasons", { reasons: [] }, []],
  ] as const)("%s", (_name, change, expected) => {
    expect(getReadinessReasons({ ...VALID, ...change } as ReadinessNoticeReply)).toEqual(expected);
  });
});

describe("points and dates as shown", () => {
  it.each([
    [0.29, 0.29],
    [1.13, 1.13],
    [12.349, 12.34],
    [12.3, 12.3],
    [5, 5],
    [0, 0],
    [99.999, 99.99],
    [1e-7, 0],
    [1e21, 1e21],
  ])("%s is cut to %s", (value, expected) => {
    expect(truncateToHundredths(value)).toBe(expected);
  });

  it.each([
    ["en", 1234.567, "1,234.56"],
    ["zh", 1234.567, "1,234.56"],
    ["en", 0.29, "0.29"],
    ["en", 7, "7"],
  ])("%s formats %s as %s", (language, points, expected) => {
    expect(formatReadinessPoints(points, language)).toBe(expected);
  });

  it("writes the expiry with year, short month, day, hour and minute, and nothing without a date", () => {
    const text = formatReadinessExpiry("2024-05-03T02:05:00Z", "en");
    expect(text).toMatch(/2024/);
    expect(text).toMatch(/May/);
    expect(text).toMatch(/\d{2}:05/);
    expect(formatReadinessExpiry(undefined, "en")).toBe("");
  });
});

describe("readinessAction", () => {
  it.each([
    [["low_points"], "recharge"],
    [["membership_expiring"], "renew"],
    [["low_points", "membership_expired"], "renew"],
  ] as const)("%j → %s", (reasons, expected) => {
    expect(readinessAction(reasons)).toBe(expected);
  });
});
