import { afterEach, describe, expect, it, vi } from "vitest";
import {
  convertLegacyOpacity,
  displayedOpacityPercent,
  loadOpacityPercent,
  saveOpacityPercent,
  snapOpacityPercent,
  stepOpacity,
} from "./windowOpacity";
import {
  AUTO_SCREENSHOT_INTERVAL_EVENT,
  CONTENT_FONT_SIZE_EVENT,
  canUseAutoScreenshot,
  isAutoScreenshotTooSoon,
  readAutoScreenshotInterval,
  readSkipTaskbarPreference,
  readTtsSpeed,
  saveTtsSpeed,
  readContentFontSize,
  saveAutoScreenshotInterval,
  saveContentFontSize,
} from "./windowSettings";

afterEach(() => {
  window.localStorage.clear();
  vi.restoreAllMocks();
});

function seed(values: Record<string, string>) {
  for (const [key, value] of Object.entries(values)) window.localStorage.setItem(key, value);
}

describe("opacity steps", () => {
  it.each([
    [47, 50], [45, 40], [55, 50], [4, 10], [130, 100], [-20, 10], [NaN, 100], [Infinity, 100],
  ])("snap(%s) = %s", (value, step) => expect(snapOpacityPercent(value)).toBe(step));

  it.each([[10, 20], [20, 20], [70, 70], [12, 20]])("displayed(%s) = %s", (value, shown) =>
    expect(displayedOpacityPercent(value)).toBe(shown),
  );

  it.each([
    [100, 1, 100], [10, -1, 10], [47, 1, 60], [70, -1, 60], [30, 3, 60],
  ])("step(%s, %s) = %s", (percent, delta, step) => expect(stepOpacity(percent, delta)).toBe(step));

  it.each([
    [3, 80], [75, 70], [30, 60], [250, 100], [0.4, 60], [-5, 60], [2.5, 80], [5, 100], [NaN, 100],
  ])("legacy %s = %s", (value, percent) => expect(convertLegacyOpacity(value)).toBe(percent));
});

describe("loadOpacityPercent", () => {
  it.each([
    [{ app_opacity_percent_v2: "55" }, 100, "100"],
    [{ app_opacity_percent_v2: "30" }, 30, "30"],
    [{ app_opacity_percent_v2: " " }, 100, "100"],
    [{ app_opacity_percent_v2: "80", app_opacity: "3" }, 80, "80"],
    [{ app_opacity: "3" }, 80, "80"],
    [{ app_opacity: "75" }, 70, "70"],
    [{ app_opacity: "30" }, 60, "60"],
    [{ app_opacity: "250" }, 100, "100"],
    [{ app_opacity: "abc" }, 100, "100"],
  ])("%j → %s, stored as %s, legacy key gone", (stored, percent, after) => {
    seed(stored);
    expect(loadOpacityPercent()).toBe(percent);
    expect(window.localStorage.getItem("app_opacity_percent_v2")).toBe(after);
    expect(window.localStorage.getItem("app_opacity")).toBeNull();
  });

  it("reads 100 and writes nothing when nothing is stored", () => {
    expect(loadOpacityPercent()).toBe(100);
    expect(window.localStorage.length).toBe(0);
  });

  it("survives storage that throws", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(loadOpacityPercent()).toBe(100);
    expect(saveOpacityPercent(44)).toBe(40);
  });

  it("saves the snapped step", () => {
    expect(saveOpacityPercent(66)).toBe(70);
    expect(window.localStorage.getItem("app_opacity_percent_v2")).toBe("70");
  });
});

describe("interval and font size", () => {
  it.each([
    [undefined, 30], ["", 30], ["abc", 30], ["5", 10], ["45", 45], ["45.5", 46], ["600", 60],
  ])("stored interval %j reads %s", (stored, value) => {
    if (stored !== undefined) seed({ autoScreenshotIntervalSeconds: stored });
    expect(readAutoScreenshotInterval()).toBe(value);
  });

  it.each([
    [undefined, 14], ["abc", 14], ["25", 20], ["11", 12], ["16", 16],
  ])("stored font size %j reads %s", (stored, value) => {
    if (stored !== undefined) seed({ copilotContentFontSizePx: stored });
    expect(readContentFontSize()).toBe(value);
  });

  it("saves the clamped whole value and announces it", () => {
    const seen: unknown[] = [];
    const listener = (event: Event) => seen.push((event as CustomEvent).detail);
    window.addEventListener(AUTO_SCREENSHOT_INTERVAL_EVENT, listener);
    window.addEventListener(CONTENT_FONT_SIZE_EVENT, listener);
    try {
      expect(saveAutoScreenshotInterval(7.6)).toBe(10);
      expect(window.localStorage.getItem("autoScreenshotIntervalSeconds")).toBe("10");
      expect(saveAutoScreenshotInterval(45.5)).toBe(46);
      expect(window.localStorage.getItem("autoScreenshotIntervalSeconds")).toBe("46");
      expect(saveAutoScreenshotInterval(NaN)).toBe(30);
      expect(saveContentFontSize(30)).toBe(20);
      expect(window.localStorage.getItem("copilotContentFontSizePx")).toBe("20");
    } finally {
      window.removeEventListener(AUTO_SCREENSHOT_INTERVAL_EVENT, listener);
      window.removeEventListener(CONTENT_FONT_SIZE_EVENT, listener);
    }
    expect(seen).toEqual([{ intervalSeconds: 10 }, { intervalSeconds: 46 }, { intervalSeconds: 30 }, { fontSizePx: 20 }]);
  });

  it("still announces the value when storage refuses it", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    const listener = vi.fn();
    window.addEventListener(CONTENT_FONT_SIZE_EVENT, listener);
    expect(saveContentFontSize(18)).toBe(18);
    window.removeEventListener(CONTENT_FONT_SIZE_EVENT, listener);
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it.each([
    [1000, 0, false], [1500, 1000, true], [1800, 1000, false], [1799, 1000, true],
  ])("isAutoScreenshotTooSoon(%s, %s) = %s", (now, last, soon) => expect(isAutoScreenshotTooSoon(now, last)).toBe(soon));

  it("allows automatic screenshots only for a running written test in the desktop window", () => {
    const base = { isWrittenTest: true, isDesktop: true, isMobileLayout: false, recordStatus: 1, inProgressStatus: 1 };
    expect(canUseAutoScreenshot(base)).toBe(true);
    expect(canUseAutoScreenshot({ ...base, isWrittenTest: false })).toBe(false);
    expect(canUseAutoScreenshot({ ...base, isDesktop: false })).toBe(false);
    expect(canUseAutoScreenshot({ ...base, isMobileLayout: true })).toBe(false);
    expect(canUseAutoScreenshot({ ...base, recordStatus: 2 })).toBe(false);
  });
});

describe("hide-taskbar preference and read-aloud speed", () => {
  it.each([
    [null, false], ["true", true], ["false", false], ['"true"', false], ["1", false], ["{", false],
  ])("skipTaskbarEnabled %j reads as %s", (stored, expected) => {
    if (stored !== null) seed({ skipTaskbarEnabled: stored });
    expect(readSkipTaskbarPreference()).toBe(expected);
  });

  it.each([
    [null, 1], ["", 1], ["abc", 1], ["1.5", 1.5], ["3", 2], ["0.1", 0.5], ["0.74", 0.7],
  ])("ttsSpeed %j reads as %s", (stored, expected) => {
    if (stored !== null) seed({ ttsSpeed: stored });
    expect(readTtsSpeed()).toBe(expected);
  });

  it.each([
    [1.25, 1.3, "1.3"], [1, 1, "1.0"], [7, 2, "2.0"], [NaN, 1, "1.0"],
  ])("saveTtsSpeed(%s) keeps %s as %j", (value, speed, text) => {
    expect(saveTtsSpeed(value)).toBe(speed);
    expect(window.localStorage.getItem("ttsSpeed")).toBe(text);
  });
});
