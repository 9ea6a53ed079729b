import { describe, expect, it } from "vitest";
import { isSimilarQuestion, RECENT_QUESTION_LIMIT, RecentQuestions } from "./recentQuestions";

describe("isSimilarQuestion", () => {
  it.each([
    ["What is your biggest weakness", ["What is your biggest weakness?"], true],
    ["what's your BIGGEST weakness", ["What’s your biggest weakness?"], true],
    ["biggest weakness", ["What is your biggest weakness?"], true],
    ["So, what is your biggest weakness, you ask", ["Biggest weakness?"], true],
    ["我的缺点", ["你的缺点是什么"], false],
    ["你的缺点", ["你的缺点是什么"], true],
    // Too short to tell an echo from a real answer, on either side.
    ["Yes", ["Yes or no?"], false],
    ["Yes, I do", ["", "Yes"], false],
    ["I like TypeScript", ["What is a closure?"], false],
  ])("%j against %j → %s", (text, list, similar) => {
    expect(isSimilarQuestion(text, list)).toBe(similar);
  });
});

describe("RecentQuestions", () => {
  it("keeps the newest distinct questions, a repeat moving to the front", () => {
    const history = new RecentQuestions();
    for (let index = 1; index <= 10; index += 1) history.remember(`Question ${index}`);
    history.remember("Question 5");
    history.remember("Question 5");
    history.setLatest("Question 11 so f");
    expect(history.all).toEqual([
      "Question 11 so f",
      "Question 5",
      ...[10, 9, 8, 7, 6, 4, 3].map((index) => `Question ${index}`),
    ]);
    expect(history.all).toHaveLength(RECENT_QUESTION_LIMIT + 1);
  });
});
