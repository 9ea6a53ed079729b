import { describe, expect, it } from "vitest";
import {
  activeQuestionIndex,
  cutJobDescription,
  describePredictionError,
  getPredictionStatusMeta,
  isPredictionInProgress,
  normalizePredictionQuestions,
} from "./predictionModel";

describe("getPredictionStatusMeta", () => {
  it.each([
    [1, "en", "Queued", "slate"],
    [2, "zh-CN", "押题中", "blue"],
    [3, "en-US", "Ready", "emerald"],
    [4, "zh", "押题失败", "red"],
    [7, "en", "Unknown status", "slate"],
    [undefined, "zh-TW", "未知状态", "slate"],
    // Only a language that begins with zh gets the Chinese pair.
    [3, "fr", "Ready", "emerald"],
  ])("status %s in %s → %s", (status, language, label, tone) => {
    const meta = getPredictionStatusMeta(status, language);
    expect(meta).toMatchObject({ label, tone });
    expect(meta.description).not.toBe("");
  });

  it("gives the description in the chosen language", () => {
    expect(getPredictionStatusMeta(1, "zh").description).toBe("任务已提交，正在等待处理");
    expect(getPredictionStatusMeta(1, "en").description).toBe("Your guide is queued.");
  });

  it("treats only queued and preparing as in progress", () => {
    expect([1, 2, 3, 4, "1", null].map(isPredictionInProgress)).toEqual([true, true, false, false, false, false]);
  });
});

describe("cutJobDescription", () => {
  it.each([
    ["keeps a short text", "abc", 5, "abc"],
    ["keeps the first 800 of 1,000", "x".repeat(1000), 800, "x".repeat(800)],
    // "😀" is two units: cutting at 3 would leave half of the second one.
    ["drops a character that would be split", "a😀😀", 4, "a😀"],
    ["keeps a pair that fits exactly", "a😀😀", 5, "a😀😀"],
  ])("%s", (_name, input, max, expected) => {
    const cut = cutJobDescription(input, max);
    expect(cut).toBe(expected);
    expect(cut.length).toBeLessThanOrEqual(max);
    expect(/[\uD800-\uDBFF]$/.test(cut)).toBe(false);
  });
});

describe("normalizePredictionQuestions", () => {
  it("trims, drops empty questions and follow-ups, and falls back to answer", () => {
    expect(
      normalizePredictionQuestions([
        { question: "  ", answer_idea: "lost" },
        { question: " Why us? ", answer: " Because. ", follow_up_questions: [" When? ", "", 3] },
        { question: "Both", answer_idea: "idea", answer: "answer" },
        null,
      ]),
    ).toEqual([
      { question: "Why us?", answerIdea: "Because.", followUpQuestions: ["When?"] },
      { question: "Both", answerIdea: "idea", followUpQuestions: [] },
    ]);
  });

  it("gives no questions for a value that is not a list", () => {
    expect(normalizePredictionQuestions({ question: "x" })).toEqual([]);
  });
});

describe("activeQuestionIndex", () => {
  const view = { scrollY: 0, innerHeight: 600, scrollHeight: 3000 };
  it.each([
    ["none past the line → the first", [300, 900, 1500], view, 0],
    ["the last one past the line", [-400, 120, 700], view, 1],
    ["exactly on the line counts", [-50, 140, 700], view, 1],
    // The last question is short and its top stays below the line, but the page cannot scroll further.
    ["at the bottom → the last", [-900, -100, 400], { scrollY: 2395, innerHeight: 600, scrollHeight: 3000 }, 2],
  ])("%s", (_name, tops, v, expected) => {
    expect(activeQuestionIndex(tops, v)).toBe(expected);
  });
});

describe("describePredictionError", () => {
  it.each([
    [{ response: { status: 401 } }, { key: "unauthorized" }],
    [{ response: { status: 403 } }, { key: "forbidden" }],
    [{ response: { status: 404 } }, { key: "notFound" }],
    [{ response: { status: 429 } }, { key: "tooManyRequests" }],
    [{ response: { status: 502 } }, { key: "server" }],
    [{ message: "timeout of 1000ms exceeded" }, { key: "timeout" }],
    [{ code: "ECONNABORTED", message: "aborted" }, { key: "timeout" }],
    [{ message: "Network Error" }, { key: "network" }],
    [{ message: "Resume is empty", response: { status: 400 } }, { message: "Resume is empty" }],
    [{}, { key: "default" }],
  ])("%j", (error, expected) => {
    expect(describePredictionError(error)).toEqual(expected);
  });
});
