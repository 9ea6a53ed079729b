import { describe, expect, it } from "vitest";
import { closeOpenBlocks } from "./closeOpenMarkdownBlocks";
import { createBlockSplitter, splitMarkdownBlocks } from "./splitMarkdownBlocks";

const STEP = [
  "### Step",
  "A **total** of each `item`; cost $O(n)$.",
  "```ts",
  "function step(items: number[]) {",
  "",
  "  return items.length;",
  "}",
  "```",
  "$$",
  "S = \\frac{n(n+1)}{2}",
  "",
  "$$",
  "| case | time |",
  "| --- | --- |",
  "| loop | $O(n)$ |",
].join("\n");

// Documents whose cuts hang on a line that is still arriving: "1" becomes a list item "1. two",
// "-" one that continues the list, a fence line grows its marker, blank lines carry spaces.
const DOCUMENTS: [string, string][] = [
  ["steps with code, math and tables", [STEP, STEP, "The end."].join("\n\n")],
  ["lists and their continuations", "- a\n\n- b\n\n  continued\n\nafter\n\n1. one\n\n12) two\n\n-\n\n  late\n\n* * *\n\nend"],
  ["fences of several lengths", "intro\n\n````md\n```\n\nin\n```\n````\n\n~~~\nx\n\n~~~\ntext\n```\n\n```\n$$$\na\n\n$$$\nend"],
  ["quotes, indented code and blank lines with spaces", "para\n\n    code\n\n    more\n\n> quote\n \t\n> other\n\n# H\n\nSetext\n---\n\n\n\nend  \n\n"],
  ["a definition arriving late makes the whole document one piece", "first\n\nsecond\n\n[x]: https://e.com\n\nthird"],
];

/** A small seeded generator, so a failure shows the same chunks again. */
function random(seed: number) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state / 2 ** 31;
  };
}

describe("block splitter for a growing text", () => {
  it.each(DOCUMENTS)("gives the full split at every step when %s streams in random chunks", (_name, document) => {
    for (const seed of [1, 7, 42]) {
      const next = random(seed);
      for (const closing of [false, true]) {
        const split = createBlockSplitter();
        for (let end = 0; end < document.length; ) {
          end = Math.min(document.length, end + 1 + Math.floor(next() * 12));
          // The renderer closes open fences and math of a streaming text, which changes its tail.
          const text = closing ? closeOpenBlocks(document.slice(0, end), true).text : document.slice(0, end);
          expect(split(text), `seed ${seed}, ${JSON.stringify(text)}`).toEqual(splitMarkdownBlocks(text));
        }
      }
    }
  });

  it("starts over when the text is replaced or cut back", () => {
    const split = createBlockSplitter();
    const long = [STEP, "tail"].join("\n\n");
    split(long);
    for (const text of ["other\n\nanswer", long.slice(0, 40), "", STEP.replace("Step", "Stage"), long]) {
      expect(split(text)).toEqual(splitMarkdownBlocks(text));
    }
  });
});
