import { describe, expect, it } from "vitest";
import "@/i18n";
import { WARM_UP_MARK, warmUpMarkdownRenderer } from "./warmUp";

describe("warmUpMarkdownRenderer", () => {
  it("renders off screen once per page, cleans up, and leaves its main-thread cost in a mark", async () => {
    const scheduled: string[] = [];
    const now = (callback: () => void) => {
      scheduled.push(document.body.innerHTML);
      callback();
    };
    const first = warmUpMarkdownRenderer(now);
    expect(warmUpMarkdownRenderer(now)).toBe(first);
    const spent = await first;

    // While it ran, the formulas and the highlighted code were really in the page.
    expect(scheduled.some((html) => html.includes("katex") && html.includes("hljs"))).toBe(true);
    expect(document.body.innerHTML).toBe("");
    const [mark] = performance.getEntriesByName(WARM_UP_MARK) as PerformanceMark[];
    expect(mark.detail.mainThreadMs).toBe(spent);
    expect(spent).toBeGreaterThan(0);
  });
});
