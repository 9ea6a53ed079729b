import { describe, expect, it } from "vitest";
import { CHIP_LEVEL_MAX_AGE_MS, ChipLevels } from "./chipLevels";
import { nextShownLevels } from "./AudioLevelMeters";

describe("ChipLevels", () => {
  const levels = new ChipLevels();
  levels.set("microphone", 1, 1_000);
  const live = { muted: false, recording: true };

  it.each([
    ["a fresh level of a recording source, smoothed from 0", 1_100, live, 0.8],
    ["a level just younger than the limit", 1_000 + CHIP_LEVEL_MAX_AGE_MS - 1, live, 0.8],
    ["a level that stopped arriving", 1_000 + CHIP_LEVEL_MAX_AGE_MS, live, 0],
    ["a muted bar", 1_100, { muted: true, recording: true }, 0],
    ["a source that is not recording", 1_100, { muted: false, recording: false }, 0],
  ])("shows %s as %s", (_name, now, conditions, expected) => {
    expect(levels.shown("microphone", now, conditions)).toBeCloseTo(expected, 10);
  });

  it("shows nothing for a source never fed, and forgets a reset source only", () => {
    const subject = new ChipLevels();
    subject.set("system", 1, 0);
    subject.set("microphone", 1, 0);
    expect(subject.shown("system", 0, live)).toBeCloseTo(0.8);
    subject.reset("microphone");
    expect(subject.shown("microphone", 0, live)).toBe(0);
    expect(subject.shown("system", 0, live)).toBeCloseTo(0.8);
    subject.reset();
    expect(subject.shown("system", 0, live)).toBe(0);
  });
});

describe("nextShownLevels", () => {
  const shown = { system: 0.5, microphone: 0.2 };
  it.each([
    ["both moved less than 0.005: no redraw", { system: 0.504, microphone: 0.196 }, shown],
    ["one moved enough: both copied", { system: 0.505, microphone: 0.2 }, { system: 0.505, microphone: 0.2 }],
  ])("%s", (_name, target, expected) => {
    const next = nextShownLevels(shown, target);
    expect(next).toEqual(expected);
    if (expected === shown) expect(next).toBe(shown);
  });
});
