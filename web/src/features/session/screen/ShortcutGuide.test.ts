import { describe, expect, it } from "vitest";
import { guideRows } from "./ShortcutGuide";

describe("shortcut guide rows", () => {
  it.each([
    [true, ["pauseResume", "fullScreenshot", "regionScreenshot", "multiImage", "deepThink", "scrollUp", "scrollDown"]],
    [false, ["fullScreenshot", "autoScreenshot", "regionScreenshot", "multiImage", "deepThink", "ttsToggle", "scrollUp", "scrollDown"]],
  ])("interview %s lists its rows in order", (isInterview, ids) => {
    expect(guideRows(isInterview).map((row) => row.id)).toEqual(ids);
  });

  it("marks the screenshot and scroll rows as needing the desktop app, and not pause or deep thinking", () => {
    const shellOnly = guideRows(true).filter((row) => row.needsShell).map((row) => row.id);
    expect(shellOnly).toEqual(["fullScreenshot", "regionScreenshot", "multiImage", "scrollUp", "scrollDown"]);
  });
});
