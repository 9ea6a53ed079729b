import { describe, expect, it } from "vitest";
import { computeSessionStats, getRecordDuration } from "./sessionStats";

describe("session statistics", () => {
  it("measures gaps in time order even when the items are stored out of order", () => {
    const stats = computeSessionStats([
      { create_time: 160, role: 1, answer: "a" },
      { create_time: 100, role: "interviewer", answer: "no" },
      { create_time: 110, role: 2, answer: "" },
      { create_time: 300, role: "candidate" },
    ]);
    // Sorted, the gaps are 10, 50 and 140 s; unsorted they would include negative ones.
    expect(stats).toEqual({
      totalQuestions: 4,
      validAnswers: 1,
      avgResponseTime: 67,
      interviewerQuestions: 2,
      candidateQuestions: 2,
      maxInterval: 140,
      continuousDialogs: 1,
    });
  });

  it.each([
    ["no items", undefined],
    ["one item", [{ create_time: 5, role: 1, answer: "x" }]],
  ])("has no gaps with %s", (_, items) => {
    const stats = computeSessionStats(items);
    expect(stats.avgResponseTime).toBe(0);
    expect(stats.maxInterval).toBe(0);
    expect(stats.continuousDialogs).toBe(0);
  });

  it.each([
    ["a stored duration", { duration: 42, start_time: 10, end_time: 1000 }, 42],
    ["start and end", { start_time: 100, end_time: 160 }, 60],
    ["an end before the start", { start_time: 200, end_time: 100 }, 0],
    ["a negative stored duration", { duration: -5 }, 0],
    ["nothing", undefined, 0],
  ])("reads the record's duration from %s", (_, info, seconds) => {
    expect(getRecordDuration(info)).toBe(seconds);
  });
});
