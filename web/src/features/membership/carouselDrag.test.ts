import { describe, expect, it } from "vitest";
import { CarouselDrag, placeCard } from "./carouselDrag";

const mouse = { button: 0, pointerType: "mouse" };

/** Presses at (100, 100), moves through the points, releases at the last one at t = 1000 ms. */
function swipe(points: [number, number][], pointer = mouse) {
  const drag = new CarouselDrag();
  const started = drag.press(100, 100, pointer);
  const offsets = points.map(([x, y]) => drag.move(x, y));
  const [lastX] = points.at(-1) ?? [100];
  return { started, offsets, ...drag.release(lastX, 1000) };
}

describe("swiping the tier stack", () => {
  it.each([
    ["40 px left snaps back", [[80, 100], [60, 100]], 0, -28],
    ["50 px left moves to the next tier", [[80, 100], [50, 100]], 1, -35],
    ["50 px right moves to the previous tier", [[120, 100], [150, 100]], -1, 35],
    ["44 px exactly is not enough", [[56, 100]], 0, -30.8],
    ["45 px is", [[55, 100]], 1, -31.5],
    ["a long swipe moves one card, its offset held at 90 px", [[-200, 100]], 1, -90],
    ["mostly vertical movement is a scroll, not a drag", [[40, 190]], 0, 0],
  ] as const)("%s", (_name, points, step, lastOffset) => {
    const result = swipe(points as unknown as [number, number][]);
    expect(result.step).toBe(step);
    expect(result.offsets.at(-1)).toBeCloseTo(lastOffset);
  });

  it("starts only after more than 6 px sideways", () => {
    const drag = new CarouselDrag();
    drag.press(0, 0, mouse);
    expect(drag.move(6, 0)).toBe(0);
    expect(drag.isDragging).toBe(false);
    expect(drag.move(7, 0)).toBeCloseTo(4.9);
    expect(drag.isDragging).toBe(true);
  });

  it.each([
    ["a still press lets its click through", [[100, 100]], 0],
    ["a 5 px wobble lets its click through", [[103, 104], [105, 100]], 0],
    ["a drag swallows the next click for 140 ms", [[92, 100]], 1140],
    ["a vertical move of 9 px sideways swallows it too", [[91, 200]], 1140],
  ] as const)("%s", (_name, points, until) => {
    expect(swipe(points as unknown as [number, number][]).suppressClicksUntil).toBe(until);
  });

  it("ignores secondary mouse buttons but takes touch and pen", () => {
    expect(swipe([[0, 100]], { button: 2, pointerType: "mouse" })).toMatchObject({ started: false, step: 0 });
    expect(swipe([[0, 100]], { button: -1, pointerType: "touch" })).toMatchObject({ started: true, step: 1 });
    expect(swipe([[200, 100]], { button: 0, pointerType: "pen" })).toMatchObject({ started: true, step: -1 });
  });

  it("a cancelled pointer snaps back even after a long drag", () => {
    const drag = new CarouselDrag();
    drag.press(0, 0, mouse);
    drag.move(-120, 0);
    expect(drag.cancel(500)).toEqual({ step: 0, suppressClicksUntil: 640 });
    expect(drag.isPressed).toBe(false);
  });
});

describe("stacking the cards", () => {
  it.each([
    [0, { visible: true, scale: 1, opacity: 1, clickable: true, zIndex: 30 }],
    [-1, { visible: true, scale: 0.94, opacity: 0.62, clickable: true, zIndex: 29 }],
    [2, { visible: true, scale: 0.88, opacity: 0.62, clickable: false, zIndex: 28 }],
    [3, { visible: false, scale: 0.88, opacity: 0, clickable: false, zIndex: 27 }],
  ])("at distance %i", (d, placement) => {
    expect(placeCard(d, 12)).toMatchObject(placement);
  });

  it("moves visible cards with the drag and leaves hidden ones", () => {
    expect(placeCard(1, -20).shift).toBe("calc(4.35rem + -20px)");
    expect(placeCard(-3, -20).shift).toBe("-13.05rem");
  });
});
