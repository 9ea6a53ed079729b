import { describe, expect, it } from "vitest";
import i18next from "i18next";
import "@/i18n";
import type { ToolTraceEntry } from "@/features/answers";
import { getImageActionDetails, getToolBadgeLabel, getToolProgressText, hasToolDetails, isWebUrl, mergeImageActions } from "./labels";

const t = i18next.getFixedT("en");

function entry(partial: Partial<ToolTraceEntry> & Pick<ToolTraceEntry, "tool">): ToolTraceEntry {
  return { status: "completed", events: [], ...partial };
}

describe("badge labels", () => {
  it.each<[string, ToolTraceEntry, string]>([
    ["search with three sources", entry({ tool: "web_search", results: { sources: [{ url: "a" }, { url: "b" }, { url: "c" }] } }), "3 sources"],
    ["search without sources", entry({ tool: "web_search" }), "Search done"],
    ["running search", entry({ tool: "web_search", status: "in_progress" }), "Searching"],
    ["code runs counted from execution_count", entry({ tool: "code_interpreter", results: { code_interpreter: { execution_count: 2 } } }), "2 runs"],
    ["code without a count", entry({ tool: "code_interpreter" }), "0 runs"],
    ["failed code", entry({ tool: "code_interpreter", status: "failed" }), "Code failed"],
    ["image count wins", entry({ tool: "image_process", results: { image_process: { image_count: 4, operations: [{ type: "zoom" }] } } }), "4 images"],
    [
      "steps with a result image before all steps",
      entry({ tool: "image_process", results: { image_process: { operations: [{ type: "zoom", result_image_url: "u1" }, { type: "rotate", degree: 90 }] } } }),
      "1 image",
    ],
    ["all steps when none has a picture", entry({ tool: "image_process", results: { image_process: { operations: [{ type: "zoom" }, { type: "rotate", degree: 90 }] } } }), "2 images"],
    ["image processing with nothing", entry({ tool: "image_process" }), "Image processed"],
    ["calculator", entry({ tool: "calculator", results: { calculator: { expression: "1+1", result: 2 } } }), "Calculated"],
    ["skipped recall", entry({ tool: "knowledge_recall", status: "skipped" }), "Recall skipped"],
  ])("%s", (_name, e, expected) => {
    expect(getToolBadgeLabel(e, t)).toBe(expected);
  });
});

describe("progress line", () => {
  it.each<[string, ToolTraceEntry["events"], string]>([
    ["message first", [{ stage: "searching", message: "Looking up 3 pages" }], "Looking up 3 pages"],
    ["stage text", [{ stage: "searching", display_key: "tool.web_search.searching" }], "Searching"],
    ["unknown stage falls back to the display key", [{ stage: "ranking", display_key: "tool.ranking" }], "tool.ranking"],
    ["unknown stage without a key shows the stage", [{ stage: "ranking" }], "ranking"],
    ["the last event counts", [{ stage: "searching" }, { stage: "completed" }], "Completed"],
    ["no events", [], ""],
  ])("%s", (_name, events, expected) => {
    expect(getToolProgressText(entry({ tool: "web_search", events }), t)).toBe(expected);
  });
});

describe("image steps", () => {
  it("lists operations before actions and fills a bare step from its finished twin", () => {
    const steps = mergeImageActions({
      operations: [{ type: "zoom", image_index: 0, scale: 2 }],
      actions: [{ type: "zoom", image_index: 0, scale: 2, result_image_url: "/copilot/tool_images/a.png" }, { type: "rotate", degree: 90 }, { type: "rotate", degree: 90 }],
    });
    expect(steps).toEqual([
      { type: "zoom", image_index: 0, scale: 2, result_image_url: "/copilot/tool_images/a.png" },
      { type: "rotate", degree: 90 },
    ]);
  });

  it("joins the details it has and leaves out a zero turn and a non-positive zoom", () => {
    expect(getImageActionDetails({ bbox: [1, 2, 3, 4], degree: 0, scale: 0, draw_line: true }, t)).toBe("Area [1, 2, 3, 4] · Line drawn");
    expect(getImageActionDetails({ degree: 90, scale: 1.5, crop: true }, t)).toBe("Cropped · 90° · ×1.5");
  });
});

describe("details and links", () => {
  it.each<[string, ToolTraceEntry, boolean]>([
    ["a bare completed calculator", entry({ tool: "calculator" }), false],
    ["an error", entry({ tool: "calculator", status: "failed", error: "division by zero" }), true],
    ["image steps only", entry({ tool: "image_process", results: { image_process: { operations: [{ type: "zoom" }] } } }), true],
    ["knowledge", entry({ tool: "knowledge_recall", results: { knowledge: { items: [{ question: "q", answer: "a" }] } } }), true],
  ])("%s has details: %s", (_name, e, expected) => {
    expect(hasToolDetails(e)).toBe(expected);
  });

  it.each([
    ["https://example.com/a", true],
    [" http://example.com ", true],
    ["javascript:alert(1)", false],
    ["file:///etc/passwd", false],
    ["example.com", false],
    [undefined, false],
  ])("%s is a web address: %s", (url, expected) => {
    expect(isWebUrl(url)).toBe(expected);
  });
});
