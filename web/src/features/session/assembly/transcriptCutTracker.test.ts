import { describe, expect, it } from "vitest";
import { CUT_TRACKER_CAPACITY, TranscriptCutTracker } from "./transcriptCutTracker";

describe("TranscriptCutTracker.accept after one cut", () => {
  it.each([
    // The recognizer only added words.
    ["How do you handle", "How do you handle conflict", "conflict"],
    ["How do you handle", "how, do you handle conflict?", "conflict?"],
    ["请介绍一下", "请介绍一下你的项目经验", "你的项目经验"],
    ["What is 😀 the", "What is 😀 the plan", "plan"],
    // The recognizer rewrote the submitted words: aligned by edit distance.
    ["Tell me about you project", "Tell me about your project and team", "and team"],
    ["请介绍以下", "请介绍一下你的项目经验", "你的项目经验"],
    // A cut inside a word of spaced writing starts at that word, never with a broken word.
    ["Tell me about the", "Tell me about their team", "their team"],
    ["How do you handel", "How do you handle conflict", "handle conflict"],
    ["you", "you're here", "you're here"],
    ["什么是Re", "什么是React hooks", "React hooks"],
    // Nothing spoken after the cut.
    ["How do you handle", "How do you handle.", ""],
    ["A much longer sentence that was submitted before", "Who", ""],
  ])("cut %j, heard %j → %j", (cut, heard, content) => {
    const tracker = new TranscriptCutTracker();
    tracker.commit("s_1", cut);
    expect(tracker.accept("s_1", heard)).toEqual({ id: "s_1:after:1", content });
  });

  it("passes results of sentences without a cut through unchanged", () => {
    const tracker = new TranscriptCutTracker();
    tracker.commit("s_1", "How do you");
    expect(tracker.accept("s_2", "How do you do")).toEqual({ id: "s_2", content: "How do you do" });
  });
});

describe("TranscriptCutTracker.commit", () => {
  it("counts the cuts of one sentence, each later result continuing after the newest", () => {
    const tracker = new TranscriptCutTracker();
    tracker.commit("s_1", "How do you");
    tracker.commit("s_1", "How do you handle conflict");
    expect(tracker.accept("s_1", "How do you handle conflict at work")).toEqual({ id: "s_1:after:2", content: "at work" });
  });

  it(`forgets the oldest sentence once ${CUT_TRACKER_CAPACITY} are held`, () => {
    const tracker = new TranscriptCutTracker();
    for (let index = 0; index < CUT_TRACKER_CAPACITY; index += 1) tracker.commit(`s_${index}`, "cut");
    // Cutting a held sentence again keeps the set full without dropping anything.
    tracker.commit("s_0", "cut again");
    expect(tracker.accept("s_1", "cut more").id).toBe("s_1:after:1");
    tracker.commit("s_new", "cut");
    expect(tracker.accept("s_1", "cut more")).toEqual({ id: "s_1", content: "cut more" });
    expect(tracker.accept("s_0", "cut again more")).toEqual({ id: "s_0:after:2", content: "more" });
  });
});
