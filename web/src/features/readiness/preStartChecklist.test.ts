import { describe, expect, it } from "vitest";
import { QuestionSource } from "@/api/enums";
import { i18n } from "@/i18n";
import { buildChecklist, type ChecklistInput, type WindowsPreflightStatus } from "./preStartChecklist";

const SYSTEM = QuestionSource.QuestionSourceSystemVolume;
const MICROPHONE = QuestionSource.QuestionSourceMicrophone;
const WRITTEN = QuestionSource.QuestionSourceWritten;

function input(change: Partial<ChecklistInput>): ChecklistInput {
  return {
    isDesktop: true,
    platform: "mac",
    isWrittenTest: false,
    sourceMode: MICROPHONE,
    permissions: { microphone: "ready", screen: "attention", accessibility: "ready" },
    report: null,
    refreshing: false,
    ...change,
  };
}

const ids = (change: Partial<ChecklistInput>) => buildChecklist(input(change), "Unknown error").map((item) => item.id);

describe("buildChecklist", () => {
  it.each([
    ["a browser", { isDesktop: false }, ["desktop"]],
    ["Mac, microphone mode", {}, ["microphone", "screenshot", "accessibility"]],
    ["Mac, system-audio mode", { sourceMode: SYSTEM }, ["microphone", "system-audio", "screenshot", "accessibility"]],
    ["Mac, written test", { isWrittenTest: true, sourceMode: WRITTEN }, ["screenshot", "accessibility"]],
    ["Mac, written test in system mode", { isWrittenTest: true, sourceMode: SYSTEM }, ["screenshot", "accessibility"]],
    ["Windows, system-audio mode", { platform: "windows", sourceMode: SYSTEM }, ["system-audio", "microphone", "screenshot", "shortcut"]],
    ["Windows, written test", { platform: "windows", isWrittenTest: true }, ["screenshot", "shortcut"]],
    ["another desktop platform", { platform: "other" }, ["desktop"]],
  ] as const)("%s", (_name, change, expected) => {
    expect(ids(change)).toEqual(expected);
  });

  it("a browser's one item is a suggestion, another platform's is unknown", () => {
    expect(buildChecklist(input({ isDesktop: false }), "")[0]).toMatchObject({
      status: "attention",
      description: { key: "interview.preStartCheck.desktop.description" },
    });
    expect(buildChecklist(input({ platform: "other" }), "")[0]).toMatchObject({
      status: "unknown",
      description: { key: "interview.preStartCheck.desktop.unsupported" },
    });
  });

  it("on the Mac path, screen recording drives both system audio and screenshots, and only items not ready ask for it", () => {
    const items = buildChecklist(input({ sourceMode: SYSTEM }), "");
    expect(items.map((item) => [item.id, item.status, item.permission])).toEqual([
      ["microphone", "ready", undefined],
      ["system-audio", "attention", "screen"],
      ["screenshot", "attention", "screen"],
      ["accessibility", "ready", undefined],
    ]);
    const granted = buildChecklist(
      input({ sourceMode: SYSTEM, permissions: { microphone: "ready", screen: "ready", accessibility: "ready" } }),
      "",
    );
    expect(granted.every((item) => item.status === "ready" && item.permission === undefined)).toBe(true);
  });

  describe("Windows report", () => {
    const report = (isElevated: boolean, screenshot = { available: false, message: "denied" as string | null }): WindowsPreflightStatus => ({
      platform: "windows",
      isElevated,
      elevationMessage: "",
      systemAudio: { available: true, message: null },
      microphone: { available: false, message: null },
      screenshot,
      mouseHook: { available: true, message: null },
    });
    const screenshotOf = (change: Partial<ChecklistInput>) =>
      buildChecklist(input({ platform: "windows", ...change }), "Unknown error").find((item) => item.id === "screenshot");

    it.each([
      ["not elevated: the administrator hint", false, "interview.preStartCheck.screenshot.windowsAdminHint"],
      ["elevated: the unavailable text", true, "interview.preStartCheck.screenshot.windowsUnavailable"],
    ])("a failed screenshot check, %s", (_name, isElevated, key) => {
      expect(screenshotOf({ report: report(isElevated) })).toMatchObject({
        status: "attention",
        description: { key, values: { error: "denied" } },
      });
    });

    it("uses the unknown-error text for a failed check without a message; the microphone has no administrator hint", () => {
      const items = buildChecklist(input({ platform: "windows", report: report(false) }), "Unknown error");
      expect(items.find((item) => item.id === "microphone")?.description).toEqual({
        key: "interview.preStartCheck.microphone.windowsUnavailable",
        values: { error: "Unknown error" },
      });
    });

    it.each([
      ["while a refresh runs", true, "checking"],
      ["after a refresh without a report", false, "unknown"],
    ])("without a report, items are %s", (_name, refreshing, status) => {
      expect(screenshotOf({ report: null, refreshing })).toMatchObject({
        status,
        description: { key: "interview.preStartCheck.screenshot.windowsDescription" },
      });
    });
  });

  it("uses only texts that exist in both languages", () => {
    const variants: Partial<ChecklistInput>[] = [
      { isDesktop: false },
      { platform: "other" },
      { sourceMode: SYSTEM },
      { platform: "windows", sourceMode: SYSTEM, report: null },
      {
        platform: "windows",
        sourceMode: SYSTEM,
        report: {
          platform: "windows",
          isElevated: false,
          elevationMessage: "",
          systemAudio: { available: false, message: "x" },
          microphone: { available: false, message: "x" },
          screenshot: { available: false, message: "x" },
          mouseHook: { available: false, message: "x" },
        },
      },
    ];
    const keys = new Set(
      variants.flatMap((change) => buildChecklist(input(change), "").flatMap((item) => [item.titleKey, item.description.key])),
    );
    for (const key of keys) {
      for (const language of ["en", "zh"]) expect(i18n.exists(key, { lng: language }), `${language}: ${key}`).toBe(true);
    }
  });
});
