import { describe, expect, it } from "vitest";
import { outlineLabel } from "./outlineLabel";
import { clockMode, sessionStatusKind, sessionStatusTitleKey } from "./sessionStatus";
import { toTutorialEmbedUrl } from "./tutorialVideo";

const wide = { narrow: false };
const words = "How would you design a rate limiter for a public API with bursts?";
const digits = "1234567890".repeat(4);

describe("outline labels", () => {
  it.each([
    ["an image question", { question: "<p>x</p>", images: ["a", "b"] }, { outlineOpen: true, ...wide }, "Image message (2)"],
    ["an empty question", { question: "  " }, { outlineOpen: true, ...wide }, "No content"],
    ["a short question", { question: "Why Go?" }, { outlineOpen: true, ...wide }, "Why Go?"],
    ["words in the open outline", { question: words }, { outlineOpen: true, ...wide }, `${words.slice(0, 45)}...`],
    ["words in the closed outline", { question: words }, { outlineOpen: false, ...wide }, `${words.slice(0, 28)}...`],
    ["forty digits in the open outline", { question: digits }, { outlineOpen: true, ...wide }, `${digits.slice(0, 31)}...`],
    ["forty digits in the closed outline", { question: digits }, { outlineOpen: false, ...wide }, `${digits.slice(0, 19)}...`],
    ["a long question on a phone", { question: "q".repeat(120) }, { outlineOpen: true, narrow: true }, `${"q".repeat(100)}...`],
    ["a stored HTML question", { question: "<p>Explain&nbsp;<b>CAP</b></p>" }, { outlineOpen: true, ...wide }, "Explain CAP"],
  ])("cuts %s", (_, message, options, label) => {
    expect(outlineLabel(message, options)).toBe(label);
  });

  it("counts characters, not UTF-16 units, so a cut never splits one", () => {
    const label = outlineLabel({ question: "你好😀".repeat(20) }, { outlineOpen: false, narrow: false });
    expect(Array.from(label.replace(/\.\.\.$/, ""))).toHaveLength(28);
  });
});

describe("session status", () => {
  it.each([
    [3, true, "interview.interviewReady", "none"],
    [1, true, "interview.interviewInProgress", "elapsed"],
    [1, false, "interview.writtenTestInProgress", "duration"],
    [4, true, "interview.interviewPaused", "duration"],
    [4, false, "interview.writtenTestPaused", "duration"],
    [2, false, "interview.writtenTestFinished", "duration"],
    [9, true, "interview.interviewError", "duration"],
    [undefined, false, "interview.writtenTestError", "duration"],
  ])("status %s (interview %s) is titled %s with clock %s", (status, isInterview, key, clock) => {
    const kind = sessionStatusKind(status);
    expect(sessionStatusTitleKey(kind, isInterview)).toBe(key);
    expect(clockMode(kind, isInterview)).toBe(clock);
  });
});

describe("tutorial player address", () => {
  const player = "https://player.video.test/embed";
  it.each([
    ["a page with a video id", "https://video.test/video/BV1xY4y1z7ab/?p=1", player, `${player}?bvid=BV1xY4y1z7ab&autoplay=1&loop=1&muted=0`],
    ["a page without one", "https://video.test/about", player, "https://video.test/about"],
    ["text that is no address", "not a url", player, "not a url"],
    ["no player configured", "https://video.test/video/BV1xY4y1z7ab", null, "https://video.test/video/BV1xY4y1z7ab"],
  ])("keeps or converts %s", (_, url, base, expected) => {
    expect(toTutorialEmbedUrl(url, base)).toBe(expected);
  });
});
