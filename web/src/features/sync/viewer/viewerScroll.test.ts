import { describe, expect, it } from "vitest";
import { applyScroll, getScrollableAncestors, scrollElementBy } from "./viewerScroll";

/** jsdom lays nothing out: heights are given by hand. */
function box(scrollHeight: number, clientHeight: number, overflowY = "visible"): HTMLElement {
  const el = document.createElement("div");
  el.style.overflowY = overflowY;
  Object.defineProperty(el, "scrollHeight", { value: scrollHeight });
  Object.defineProperty(el, "clientHeight", { value: clientHeight });
  return el;
}

describe("scrolling the viewer", () => {
  it.each([
    [0, 150, 150, true],
    [400, 500, 500, true],
    [450, 100, 500, true],
    [500, 100, 500, false],
    [0, -10, 0, false],
  ])("from %i by %i lands on %i (moved: %s)", (start, delta, end, moved) => {
    const el = box(1000, 500);
    el.scrollTop = start;
    expect(scrollElementBy(el, delta)).toBe(moved);
    expect(el.scrollTop).toBe(end);
  });

  it("finds the scrolling ancestors once each, then the document's scrollers", () => {
    const outer = box(2000, 500, "auto");
    const middle = box(500, 500);
    const inner = box(800, 400, "scroll");
    outer.append(middle);
    middle.append(inner);
    document.body.append(outer);
    const found = getScrollableAncestors(inner);
    expect(found.slice(0, 2)).toEqual([inner, outer]);
    expect(new Set(found).size).toBe(found.length);
    expect(found).toContain(document.body);
    outer.remove();
  });

  it("moves the first scroller that can still move", () => {
    const outer = box(2000, 500, "auto");
    const inner = box(800, 400, "auto");
    outer.append(inner);
    document.body.append(outer);
    inner.scrollTop = 400;
    applyScroll({ action: "down", target: "content", distance: 200 }, inner);
    expect(inner.scrollTop).toBe(400);
    expect(outer.scrollTop).toBe(200);
    outer.remove();
  });
});
