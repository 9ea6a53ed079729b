import { describe, expect, it } from "vitest";
import { closeOpenBlocks } from "./closeOpenMarkdownBlocks";

describe("closeOpenMarkdownBlocks", () => {
  it.each([
    ["an open fence gets its marker", "text\n```ts\nconst a = 1;", "text\n```ts\nconst a = 1;\n```"],
    ["a four-backtick fence is closed with four", "````md\n```js\nx", "````md\n```js\nx\n````"],
    ["a tilde fence is closed with tildes", "~~~\ncode\n", "~~~\ncode\n~~~"],
    ["a shorter inner fence does not close", "````\n```\nstill code", "````\n```\nstill code\n````"],
    ["a closed fence is left alone", "```\na\n```\nafter", "```\na\n```\nafter"],
    ["indented fences count", "  ```py\nprint(1)", "  ```py\nprint(1)\n```"],
    ["open display math is closed", "Sum:\n$$\n\\sum_i i", "Sum:\n$$\n\\sum_i i\n$$"],
    ["balanced math is left alone", "$$\nx\n$$\nok", "$$\nx\n$$\nok"],
    ["two marks on one line balance", "$$x^2$$ and more", "$$x^2$$ and more"],
    ["$$ inside a fence does not open math", "```sh\necho $$\n```\nafter", "```sh\necho $$\n```\nafter"],
    ["$$ inside a still-open fence does not open math", "```sh\necho $$", "```sh\necho $$\n```"],
    ["an escaped mark does not count", "price \\$$ 5", "price \\$$ 5"],
    ["fence first, then math after it", "$$\na\n```\nb", "$$\na\n```\nb\n```\n$$"],
  ])("%s", (_name, input, expected) => {
    expect(closeOpenBlocks(input, true).text).toBe(expected);
  });

  it.each([
    ["finished answer", "```ts\nopen", false],
    ["empty text", "", true],
  ])("returns the text unchanged for a %s", (_name, input, streaming) => {
    expect(closeOpenBlocks(input, streaming).text).toBe(input);
  });

  it.each([
    ["an open fence", "text\n```ts\nconst a = 1;", "code"],
    ["open display math", "Sum:\n$$\n\\sum_i i", "math"],
    ["a fence opened inside open math", "$$\na\n```\nb", "code"],
    ["math marks inside an open fence", "```sh\necho $$", "code"],
    ["closed math and fences", "$$\nx\n$$\n```\ny\n```\nafter", null],
    ["marks balanced on one line", "$$x^2$$ and more", null],
  ])("finds the block left open by %s", (_name, input, expected) => {
    expect(closeOpenBlocks(input, true).open).toBe(expected);
  });
});
