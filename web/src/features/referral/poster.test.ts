import { describe, expect, it } from "vitest";
import { layoutPoster, wrapPosterText, type PosterTexts } from "./poster";

/** Every character is 10 px wide (CJK ones 20 px), whatever the font. */
const measurer = {
  font: "",
  measureText: (text: string) => ({ width: [...text].reduce((w, c) => w + (/[\u4e00-\u9fff]/.test(c) ? 20 : 10), 0) }) as TextMetrics,
};

describe("wrapping poster text", () => {
  it.each([
    ["English breaks between words", "Walk into your next interview", 120, ["Walk into", "your next", "interview"]],
    ["a word longer than a line breaks between characters", "Supercalifragilistic ok", 80, ["Supercal", "ifragili", "stic ok"]],
    ["Chinese breaks between characters", "带着充分准备走进下一场面试", 100, ["带着充分准", "备走进下一", "场面试"]],
    ["blank runs at a line end are dropped", "aaaa     bbbb", 60, ["aaaa", "bbbb"]],
    ["a line holds exactly its width", "abcdef", 60, ["abcdef"]],
    ["blank text gives no lines", "   ", 60, []],
  ])("%s", (_name, text, width, lines) => {
    expect(wrapPosterText(measurer, text, width)).toEqual(lines);
  });

  it("keeps an explicit link on its own lines without losing characters", () => {
    const link = "https://app.example/home?ref=ab_C-9";
    expect(wrapPosterText(measurer, link, 100).join("")).toBe(link);
  });
});

describe("poster layout", () => {
  const texts: PosterTexts = {
    brand: "Brevanto",
    badge: "Interview copilot",
    headline: "x".repeat(60),
    benefitTitle: "title",
    body: "body",
    benefitText: "benefit",
    scanTitle: "scan",
    scanTip: "tip",
  };

  it("stacks the blocks from the wrapped line counts", () => {
    const layout = layoutPoster(measurer, texts, "https://app.example/home?ref=abc");
    // 600 px of headline in 488 px: two lines.
    expect(layout.headline).toEqual({ top: 192, lines: ["x".repeat(48), "x".repeat(12)] });
    expect(layout.benefitTitle.top).toBe(192 + 2 * 52 + 20);
    expect(layout.body.top).toBe(316 + 32 + 18);
    expect(layout.benefitBox).toMatchObject({ top: 366 + 35 + 24, height: 34 + 40 });
    expect(layout.qrBox).toEqual({ top: 425 + 74 + 24, height: 160 });
    expect(layout.scanTip.top).toBe(523 + 31 + 36);
    expect(layout.link.top).toBe(523 + 160 + 24);
    expect(layout.height).toBe(707 + 24 + 60);
  });

  it("grows the QR box when the scan texts need more than its minimum", () => {
    const long = layoutPoster(measurer, { ...texts, scanTip: "word ".repeat(40) }, "l");
    expect(long.qrBox.height).toBe(31 + long.scanTip.lines.length * 28 + 54);
    expect(long.qrBox.height).toBeGreaterThan(160);
  });
});
