import { describe, expect, it } from "vitest";
import { ALL_TOOLS_OFF, applyToggle, buildQuestionToolFlags, buildToolRows, countActiveTools, getToolConflicts, type ToolRowContext, type ToolSwitchState } from "./toolRules";

const on = (partial: Partial<ToolSwitchState>): ToolSwitchState => ({ ...ALL_TOOLS_OFF, ...partial });

describe("pressing a switch", () => {
  it.each([
    // [what, level, before, tool, expected after (or "refused"), drops prefetches]
    ["deep thinking below its level", 1, on({}), "deepThink", "refused", false],
    ["deep thinking at level 2", 2, on({}), "deepThink", on({ deepThink: true }), false],
    ["deep thinking off takes the interpreter with it", 3, on({ deepThink: true, codeInterpreter: true }), "deepThink", on({}), false],
    ["the interpreter brings deep thinking and drops the calculator", 3, on({ calculator: true }), "codeInterpreter", on({ codeInterpreter: true, deepThink: true }), true],
    ["the interpreter below level 3", 2, on({}), "codeInterpreter", "refused", false],
    ["the calculator is free and replaces the interpreter", 1, on({ codeInterpreter: true, deepThink: true }), "calculator", on({ calculator: true, deepThink: true }), true],
    ["web search on drops prefetches", 2, on({}), "webSearch", on({ webSearch: true }), true],
    ["web search off keeps them", 2, on({ webSearch: true }), "webSearch", on({}), false],
    ["image processing below level 3", 2, on({}), "imageProcess", "refused", false],
    ["read-aloud below level 3", 2, on({}), "tts", "refused", false],
    // A lowered level never traps a switch on.
    ["switching off below the level", 1, on({ webSearch: true }), "webSearch", on({}), false],
  ] as const)("%s", (_what, level, before, tool, expected, drops) => {
    const outcome = applyToggle(before, tool, level);
    if (expected === "refused") {
      expect(outcome.kind).toBe("refused");
      return;
    }
    expect(outcome).toMatchObject({ kind: "changed", next: expected, dropPrefetch: drops });
  });

  it("announces the couplings of the code interpreter", () => {
    expect(applyToggle(ALL_TOOLS_OFF, "codeInterpreter", 3)).toMatchObject({ notice: "codeInterpreterEnabled" });
  });
});

it.each([
  [false, false, { webSearchDisabled: false, imageProcessDisabled: false }],
  [true, false, { webSearchDisabled: false, imageProcessDisabled: true }],
  [false, true, { webSearchDisabled: true, imageProcessDisabled: false }],
  [true, true, { webSearchDisabled: false, imageProcessDisabled: false }],
])("web search %s / image processing %s conflict", (web, image, expected) => {
  expect(getToolConflicts(true, web, image)).toEqual(expected);
});

it("live answers carry only web search and an exactly-true calculator", () => {
  expect(buildQuestionToolFlags({ webSearch: true, calculator: "yes" as unknown as boolean })).toEqual({ enable_web_search: true, enable_calculator: false });
});

describe("menu rows", () => {
  const base: ToolRowContext = {
    level: 3,
    switches: ALL_TOOLS_OFF,
    isWrittenTest: false,
    fastResponse: false,
    fastResponseBusy: false,
    finishing: false,
    finished: false,
    narrow: false,
    sheet: false,
    live: true,
    isDesktop: true,
    loading: false,
    capturing: false,
    autoScreenshot: false,
    multiImage: false,
  };
  const row = (ctx: Partial<ToolRowContext>, id: string) => buildToolRows({ ...base, ...ctx }).find((r) => r.id === id);

  it("interviews show fast response but no written-test rows; written tests the reverse", () => {
    expect(buildToolRows(base).map((r) => r.id)).toEqual(["fastResponse", "deepThink", "webSearch", "codeInterpreter", "calculator", "imageProcess"]);
    expect(buildToolRows({ ...base, isWrittenTest: true }).map((r) => r.id)).toEqual([
      "deepThink", "webSearch", "codeInterpreter", "calculator", "imageProcess", "tts", "autoScreenshot",
    ]);
    // The phone sheet always lists read-aloud.
    expect(buildToolRows({ ...base, sheet: true }).map((r) => r.id)).toContain("tts");
  });

  it.each([
    ["level text before conflict", { level: 1, switches: on({ imageProcess: true }) }, "webSearch", "interfaceText.featureLevel", "interview.mobileAiToolLevelAvailable"],
    ["conflict when the level allows", { switches: on({ webSearch: true }) }, "imageProcess", "interview.toolConflictReason", "interview.mobileAiToolConflictReason"],
    ["desktop only on a narrow phone sheet", { sheet: true, narrow: true }, "imageProcess", "interview.mobileDesktopOnlyFeature", "interview.mobileAiToolDesktopReason"],
    ["automatic screenshots need a live test", { isWrittenTest: true, live: false }, "autoScreenshot", "interview.autoScreenshotStartRequired", "interview.mobileAiToolStartReason"],
    ["automatic screenshots need the shell", { isWrittenTest: true, isDesktop: false }, "autoScreenshot", "interview.screenshotDesktopOnly", "interview.mobileAiToolDesktopReason"],
    ["automatic screenshots against multi-image", { isWrittenTest: true, multiImage: true }, "autoScreenshot", "interview.autoScreenshotMultiImageConflict", "interview.mobileAiToolConflictReason"],
  ] as const)("%s", (_what, ctx, id, reason, short) => {
    const r = row(ctx as Partial<ToolRowContext>, id)!;
    expect(r.disabled).toBe(true);
    expect(r.reason?.key).toBe(reason);
    expect(r.shortReason?.key).toBe(short);
  });

  it("fast response: a level-1 user can still switch a stored 'on' off, and busy or finished locks it", () => {
    expect(row({ level: 1, fastResponse: true }, "fastResponse")!.disabled).toBe(false);
    expect(row({ level: 1, fastResponse: false }, "fastResponse")).toMatchObject({ disabled: true, reason: { values: { level: 2 } } });
    expect(row({ fastResponseBusy: true }, "fastResponse")!.disabled).toBe(true);
    expect(row({ finished: true }, "fastResponse")!.disabled).toBe(true);
  });

  it("the badge counts the switches that are on among the rows shown", () => {
    const rows = buildToolRows({ ...base, fastResponse: true, switches: on({ calculator: true, tts: true }) });
    // Read-aloud is on but not shown in an interview's desktop menu.
    expect(countActiveTools(rows)).toBe(2);
  });
});
