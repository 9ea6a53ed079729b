import { describe, expect, it } from "vitest";
import { escapeAttribute, isAllowedImageSource, screenshotMessage, screenshotQuestionHtml } from "./screenshotQuestion";

const SERVICE = ["http://127.0.0.1:8002"];

describe("which picture addresses are shown", () => {
  it.each([
    ["a local object URL", "blob:brevanto://localhost/0b6f-11", true],
    ["an https address", "https://cdn.example.com/shot.jpg", true],
    ["the service's own origin over http", "http://127.0.0.1:8002/uploads/screenshots/a.jpg", true],
    ["another http origin", "http://evil.test/a.jpg", false],
    ["the service's host on another port", "http://127.0.0.1:9000/a.jpg", false],
    ["a script address", "javascript:alert(1)", false],
    ["a data address", "data:image/svg+xml,<svg onload=alert(1)>", false],
    ["a relative path", "/uploads/a.jpg", false],
    ["nothing", "", false],
  ])("%s: %s", (_case, url, allowed) => {
    expect(isAllowedImageSource(url, SERVICE)).toBe(allowed);
  });
});

describe("the question of a screenshot", () => {
  it("escapes the address inside the attribute", () => {
    expect(escapeAttribute(`a"b'c<d>&`)).toBe("a&quot;b&#39;c&lt;d&gt;&amp;");
    const html = screenshotQuestionHtml(`https://x.test/a.jpg?"onerror="alert(1)`, SERVICE);
    expect(html).toBe(`<img src="https://x.test/a.jpg?&quot;onerror=&quot;alert(1)" alt="Assessment screenshot" style="max-width:100%" />`);
    const parsed = new DOMParser().parseFromString(html, "text/html").querySelector("img")!;
    expect(parsed.getAttributeNames().sort()).toEqual(["alt", "src", "style"]);
  });

  it("shows nothing for an address that may not be shown", () => {
    expect(screenshotQuestionHtml("javascript:alert(1)", SERVICE)).toBe("");
    const message = screenshotMessage({ messageId: "m", imageUrl: "http://evil.test/a.jpg", collected: false, stage: "aiThinking", now: 0 });
    expect(message.images).toEqual([]);
    expect(message.question).toBe("");
  });

  it.each([
    ["a question of its own", false, 1, false],
    ["a picture collected for a multi-image question", true, 2, true],
  ])("%s", (_case, collected, role, answered) => {
    const message = screenshotMessage({ messageId: "m1", imageUrl: "blob:x/1", collected, stage: "uploading", now: 1_700_000_000_500 });
    expect(message).toMatchObject({
      messageId: "m1",
      images: ["blob:x/1"],
      fromVision: true,
      isQuestionEnd: true,
      isAnswerEnd: answered,
      role,
      created_at: 1_700_000_000,
      visionProgressStage: "uploading",
    });
  });
});
