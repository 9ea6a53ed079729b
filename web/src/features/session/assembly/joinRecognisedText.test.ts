import { describe, expect, it } from "vitest";
import { joinRecognisedText } from "./joinRecognisedText";

describe("joinRecognisedText", () => {
  it.each([
    // Latin words on both sides get their space back.
    ["Tell me", "about yourself", "Tell me about yourself"],
    ["OK", "what is a closure?", "OK what is a closure?"],
    ["Tell me.", "About your last job", "Tell me. About your last job"],
    ["First,", "the design", "First, the design"],
    ["version 2", "3 changes", "version 2 3 changes"],
    ["Très", "bien", "Très bien"],
    ["Привет", "мир", "Привет мир"],
    // Chinese and Japanese are written without spaces.
    ["请介绍一下", "你自己", "请介绍一下你自己"],
    ["你好。", "请问", "你好。请问"],
    ["コーヒー", "ください", "コーヒーください"],
    // Mixed: a CJK character on either side joins directly.
    ["什么是", "closure", "什么是closure"],
    ["\u{20BB7}", "closure", "\u{20BB7}closure"],
    ["closure", "是什么", "closure是什么"],
    ["你好。", "Tell me", "你好。Tell me"],
    ["什么是React.", "useEffect", "什么是React. useEffect"],
    ["什么是.", "useEffect", "什么是.useEffect"],
    // Existing white space is kept, never doubled; punctuation on the right needs none.
    ["Tell me ", "about it", "Tell me about it"],
    ["Tell me", " about it", "Tell me about it"],
    ["Tell me", "? And then", "Tell me? And then"],
    ["", "about", "about"],
    ["Tell me", "", "Tell me"],
  ])("%j + %j", (left, right, joined) => {
    expect(joinRecognisedText(left, right)).toBe(joined);
  });
});
