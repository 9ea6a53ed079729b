import { describe, expect, it } from "vitest";
import { splitTranslationSegments, translationSegments } from "./translationSegments";

const words = (units: number) => "a".repeat(units);

describe("splitTranslationSegments", () => {
  it.each([
    ["a sentence end 50 units after the start does not cut", `${words(50)}. ${words(10)}`, true, [`${words(50)}. ${words(10)}`]],
    ["a sentence end 79 units after the start cuts", `${words(79)}. ${words(10)}`, true, [`${words(79)}.`, words(10)]],
    ["a sentence end 78 units after the start does not cut", `${words(78)}. ${words(10)}`, true, [`${words(78)}. ${words(10)}`]],
    ["a full stop 。 needs no space after it", `${"字".repeat(80)}。${"字".repeat(5)}`, true, [`${"字".repeat(80)}。`, "字".repeat(5)]],
    ["！ and ？ end sentences too", `${"字".repeat(80)}！${"字".repeat(80)}？尾`, true, [`${"字".repeat(80)}！`, `${"字".repeat(80)}？`, "尾"]],
    ["a line end is a sentence end", `${words(80)}\n${words(3)}`, true, [words(80), words(3)]],
    ["a dot inside a number or a name is not", `${words(80)}.b ${words(3)}`, true, [`${words(80)}.b ${words(3)}`]],
    ["a dot at the very end is not (nothing follows)", `${words(80)}.`, true, [`${words(80)}.`]],
    ["the tail is dropped unless asked for", `${words(80)}. tail`, false, [`${words(80)}.`]],
    ["a blank tail adds nothing", `${words(80)}.   `, true, [`${words(80)}.`]],
    ["without sentence ends, white space 2,800 units on cuts", `${words(2800)} ${words(10)} ${words(10)}`, true, [words(2800), `${words(10)} ${words(10)}`]],
    ["white space before 2,800 units does not", `${words(2799)} ${words(10)}`, true, [`${words(2799)} ${words(10)}`]],
  ])("%s", (_, text, keepTail, expected) => {
    expect(splitTranslationSegments(text, keepTail)).toEqual(expected);
  });

  it("never cuts inside a fenced block, even past 2,800 units, and cuts again after it", () => {
    const code = Array.from({ length: 400 }, (_, i) => `line ${i}; more code here.`).join("\n");
    const text = `${words(80)}.\n\`\`\`js\n${code}\n\`\`\`\n${words(80)}. end`;
    const segments = splitTranslationSegments(text, true);
    expect(segments).toEqual([`${words(80)}.`, `\`\`\`js\n${code}\n\`\`\``, `${words(80)}.`, "end"]);
  });

  it("counts positions in UTF-16 units", () => {
    // 40 emoji are 80 units: the full stop after them is 80 units from the start.
    const text = `${"😀".repeat(40)}. rest`;
    expect(splitTranslationSegments(text, true)).toEqual([`${"😀".repeat(40)}.`, "rest"]);
  });
});

describe("translationSegments", () => {
  const sentence = `${"字".repeat(1330)}。`;

  it("sends a question of 4,001 code points as its three sentences and the tail", () => {
    const question = `${sentence.repeat(3)}${"尾".repeat(8)}`;
    expect([...question]).toHaveLength(4001);
    expect(translationSegments("question", question, true)).toEqual([sentence, sentence, sentence, "尾".repeat(8)]);
  });

  it.each([
    ["a question of 4,000 code points", "question", `${sentence.repeat(3)}${"尾".repeat(7)}`],
    ["a question of 4,000 emoji (8,000 units)", "question", "😀".repeat(4000)],
    ["an answer of any length", "answer", `${sentence.repeat(12)}`],
  ] as const)("sends %s whole", (_, kind, text) => {
    expect(translationSegments(kind, `  ${text}\n`, true)).toEqual([text]);
  });

  it.each([
    ["an open text", "Tell me about yourself", false],
    ["a blank text", "  \n ", true],
  ])("sends nothing for %s", (_, text, complete) => {
    expect(translationSegments("question", text, complete)).toEqual([]);
  });
});
