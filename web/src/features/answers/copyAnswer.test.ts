import { describe, expect, it } from "vitest";
import { answerToPlainText } from "./copyAnswer";

describe("answerToPlainText", () => {
  it("keeps the structure as line breaks and drops the markup", () => {
    const markdown = [
      "## Title",
      "",
      "Some **bold** and `code` with a [link](https://e.com) and ![alt text](https://e.com/i.png).",
      "",
      "- [x] done",
      "- item <b>two</b>",
      "",
      "> quoted",
      "",
      "| a | b |",
      "| - | - |",
      "| 1 | 2 |",
      "",
      "```js",
      "const x = a < b && c;",
      "```",
      "",
      "<div>html block</div>",
    ].join("\n");
    expect(answerToPlainText(markdown)).toBe(
      [
        "Title",
        "",
        "Some bold and code with a link and alt text.",
        "",
        "done",
        "item two",
        "",
        "quoted",
        "",
        "a b",
        "1 2",
        "",
        "const x = a < b && c;",
      ].join("\n"),
    );
  });
});
