import { describe, expect, it } from "vitest";
import { MEMBERSHIP_PLANS, POINT_PLANS, PRICING_CATALOG } from "@/features/pricing";
import { formatPlanPrice, formatUnitPrice, interviewEstimate, proDuration } from "./planDisplay";

const credits = (id: string) => PRICING_CATALOG.plans.find((p) => p.id === id)?.credits ?? 0;

describe("credit packs as the cards show them", () => {
  it.each([
    ["mini", "$19", "$0.279", 1, 2],
    ["classic", "$49", "$0.223", 3, 7],
    ["max", "$99", "$0.160", 10, 20],
    ["pro", "$199", "$0.133", 25, 50],
  ] as const)("%s: price %s, unit price %s, %i to %i interviews", (id, price, unit, min, max) => {
    const plan = POINT_PLANS[id];
    expect(formatPlanPrice(plan.price)).toBe(price);
    expect(formatUnitPrice(plan.price, credits(id))).toBe(unit);
    expect(interviewEstimate(plan.duration)).toEqual({ min, max });
  });

  it.each([
    ["no credits", 49, 0, ""],
    ["negative credits", 49, -5, ""],
    ["a price that is not a number", Number.NaN, 10, ""],
    ["three decimals kept for a round result", 10, 100, "$0.100"],
  ])("unit price with %s", (_label, price, count, expected) => {
    expect(formatUnitPrice(price, count)).toBe(expected);
  });

  it("estimates round down and never go below zero", () => {
    expect(interviewEstimate(59)).toEqual({ min: 0, max: 1 });
    expect(interviewEstimate(-30)).toEqual({ min: 0, max: 0 });
    expect(interviewEstimate(Number.NaN)).toEqual({ min: 0, max: 0 });
  });
});

describe("Pro passes as the cards show them", () => {
  it.each([
    ["halfday", "$29", { unit: "hours", count: 6 }],
    ["daily", "$39", { unit: "days", count: 1 }],
    ["weekly", "$99", { unit: "days", count: 7 }],
    ["monthly", "$199", { unit: "days", count: 30 }],
  ] as const)("%s: %s for %o", (id, price, duration) => {
    const plan = MEMBERSHIP_PLANS[id];
    expect(formatPlanPrice(plan.price)).toBe(price);
    expect(proDuration(plan.duration)).toEqual(duration);
  });

  it.each([
    [23 * 60 + 29, { unit: "hours", count: 23 }],
    [23 * 60 + 30, { unit: "days", count: 1 }],
    [36 * 60, { unit: "days", count: 1.5 }],
    [0, { unit: "hours", count: 0 }],
  ])("%i minutes reads as %o", (minutes, expected) => {
    expect(proDuration(minutes)).toEqual(expected);
  });
});
