import { describe, expect, it } from "vitest";
import { popupHeight, popupHeightStyle } from "./pickerGeometry";

describe("popup height", () => {
  it.each([
    { windowHeight: 500, triggerBottom: 400, height: 84 },
    { windowHeight: 500, triggerBottom: 100, height: 384 },
    { windowHeight: 800, triggerBottom: 100, height: 512 },
    { windowHeight: 500, triggerBottom: 484, height: 0 },
    { windowHeight: 500, triggerBottom: 490, height: 0 },
    { windowHeight: 500, triggerBottom: 520, height: 0 },
  ])("trigger bottom $triggerBottom in a window $windowHeight high → $height", ({ windowHeight, triggerBottom, height }) => {
    expect(popupHeight(triggerBottom, windowHeight)).toBe(height);
  });

  it("sets a height only when one was measured and is above 0", () => {
    expect(popupHeightStyle(84)).toEqual({ height: 84 });
    expect(popupHeightStyle(0)).toEqual({});
    expect(popupHeightStyle(null)).toEqual({});
  });
});
