import { describe, expect, it } from "vitest";
import { sanitizeQuestionHtml } from "./sanitizeQuestionHtml";

describe("sanitizeQuestionHtml", () => {
  it("keeps simple formatting", () => {
    expect(sanitizeQuestionHtml("<p><b>Bold</b> <code>x()</code></p><ul><li>one</li></ul>")).toBe(
      "<p><b>Bold</b> <code>x()</code></p><ul><li>one</li></ul>",
    );
  });

  it.each([
    ["a script element", "<p>hi</p><script>alert(1)</script>", "<p>hi</p>"],
    ["an image with onerror", '<img src=x onerror="alert(1)">text', "text"],
    ["handlers and styles on allowed tags", '<b onclick="alert(1)" style="color:red" class="x">b</b>', "<b>b</b>"],
    ["data and ARIA attributes", '<span data-x="1" aria-label="l">s</span>', "<span>s</span>"],
    ["links, keeping their text", '<a href="javascript:alert(1)">click</a>', "click"],
    ["SVG with an onload handler", '<svg onload="alert(1)"><circle/></svg>ok', "ok"],
    ["iframes", '<iframe src="https://example.com"></iframe>ok', "ok"],
    ["a div wrapper, keeping its content", "<div><i>i</i></div>", "<i>i</i>"],
  ])("removes %s", (_name, input, expected) => {
    expect(sanitizeQuestionHtml(input)).toBe(expected);
  });
});
