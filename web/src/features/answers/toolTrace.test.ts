import { describe, expect, it } from "vitest";
import { getToolDisplayStatus, isToolVisible, mergeToolTrace, normalizeToolTrace } from "./toolTrace";
import type { ToolTrace, ToolTraceEntry } from "./types";

const src = (n: number) => ({ url: `https://e.com/${n}`, title: `T${n}` });
const trace = (...tools: Partial<ToolTraceEntry>[]): ToolTrace => ({
  version: 1,
  tools: tools.map((t) => ({ tool: "web_search", status: "in_progress", events: [], ...t }) as ToolTraceEntry),
});

describe("mergeToolTrace", () => {
  it.each<[string, ToolTrace | undefined, unknown, (t: ToolTrace | undefined) => void]>([
    [
      "an event without a tool naming 'calculating' creates the calculator entry",
      undefined,
      { event: { stage: "calculating", time: 5, display_key: "tool.calculating" } },
      (t) => expect(t?.tools).toEqual([{ tool: "calculator", status: "in_progress", events: [{ stage: "calculating", time: 5, display_key: "tool.calculating" }] }]),
    ],
    [
      "an event's own tool wins over inference",
      undefined,
      { event: { tool: "code_interpreter", stage: "running", at: 1, display_key: "knowledge" } },
      (t) => expect(t?.tools[0].tool).toBe("code_interpreter"),
    ],
    [
      "knowledge and image texts are inferred, anything else is a web search",
      mergeToolTrace(mergeToolTrace(undefined, { event: { stage: "x", time: 1, display_key: "knowledge.recall" } }), {
        event: { stage: "processing", time: 2 },
      }),
      { event: { stage: "searching", time: 3 } },
      (t) => expect(t?.tools.map((e) => e.tool)).toEqual(["knowledge_recall", "image_process", "web_search"]),
    ],
    [
      "a failed entry becomes completed when a completed one arrives",
      trace({ tool: "calculator", status: "failed" }),
      { tool: { tool: "calculator", status: "completed" } },
      (t) => expect(t?.tools[0].status).toBe("completed"),
    ],
    [
      "a completed entry stays completed when a failure arrives later",
      trace({ tool: "calculator", status: "completed" }),
      { event: { tool: "calculator", stage: "failed", time: 9 } },
      (t) => expect(t?.tools[0].status).toBe("completed"),
    ],
    [
      "the same source twice shows once, new ones are appended",
      trace({ status: "completed", results: { sources: [src(1)] } }),
      { tool: { tool: "web_search", status: "completed", results: { sources: [src(1), src(2), src(2)] } } },
      (t) => expect(t?.tools[0].results?.sources).toEqual([src(1), src(2)]),
    ],
    [
      "events are deduplicated and sorted by time",
      trace({ events: [{ stage: "searching", time: 5 }] }),
      { trace: { tools: [{ tool: "web_search", status: "in_progress", events: [{ stage: "searching", time: 5 }, { stage: "ready", at: 1 }] }] } },
      (t) => expect(t?.tools[0].events).toEqual([{ stage: "ready", at: 1 }, { stage: "searching", time: 5 }]),
    ],
    [
      "a failed search with sources and an unfinished failure reads as completed",
      trace({ status: "in_progress", results: { sources: [src(1)] } }),
      { tool: { tool: "web_search", status: "failed", events: [{ stage: "failed", time: 2, message: "搜索未完成" }] } },
      (t) => expect(t?.tools[0]).toMatchObject({ status: "completed", events: [] }),
    ],
    [
      "code executions merge by id, keeping code, logs, truncation and a final status",
      trace({
        tool: "code_interpreter",
        results: { code_interpreter: { execution_count: 2, executions: [{ id: "a", code: "print(1)", logs: "1", status: "completed", truncated: true }] } },
      }),
      {
        tool: {
          tool: "code_interpreter",
          status: "in_progress",
          results: { code_interpreter: { execution_count: 1, executions: [{ id: "a", status: "running" }, { id: "b", code: "x" }, { code: "no id" }] } },
        },
      },
      (t) =>
        expect(t?.tools[0].results?.code_interpreter).toEqual({
          execution_count: 2,
          executions: [
            { id: "a", code: "print(1)", logs: "1", status: "completed", truncated: true },
            { id: "b", code: "x" },
          ],
        }),
    ],
    [
      "an image step without a result takes the fields of its finished twin; exact repeats are dropped",
      trace({ tool: "image_process", results: { image_process: { operations: [{ type: "zoom", image_index: 0, scale: 2 }] } } }),
      {
        tool: {
          tool: "image_process",
          status: "completed",
          results: {
            image_process: {
              image_count: 1,
              operations: [
                { type: "zoom", image_index: 0, scale: 2, result_image_url: "https://img/1" },
                { type: "zoom", image_index: 0, scale: 2, result_image_url: "https://img/1" },
              ],
            },
          },
        },
      },
      (t) =>
        expect(t?.tools[0].results?.image_process).toEqual({
          image_count: 1,
          operations: [{ type: "zoom", image_index: 0, scale: 2, result_image_url: "https://img/1" }],
        }),
    ],
    [
      "knowledge items are added when their pair is new",
      trace({ tool: "knowledge_recall", results: { knowledge: { items: [{ question: "q", answer: "a" }] } } }),
      { tool: { tool: "knowledge_recall", status: "completed", results: { knowledge: { items: [{ question: "q", answer: "a" }, { question: "q2", answer: "a" }] } } } },
      (t) => expect(t?.tools[0].results?.knowledge?.items).toHaveLength(2),
    ],
  ])("%s", (_name, before, payload, check) => {
    const snapshot = JSON.stringify(before);
    check(mergeToolTrace(before, payload));
    expect(JSON.stringify(before), "the input trace is never changed").toBe(snapshot);
  });

  it.each([
    ["not an object", "payload"],
    ["an unknown tool id", { tool: { tool: "browser", status: "completed" } }],
    ["an unknown status", { tool: { tool: "calculator", status: "done" } }],
    ["an event without a time", { event: { stage: "searching" } }],
  ])("leaves the trace unchanged for %s", (_name, payload) => {
    const before = trace({ status: "completed" });
    expect(mergeToolTrace(before, payload)).toBe(before);
    expect(mergeToolTrace(undefined, payload)).toBeUndefined();
  });

  it("returns the same object when a payload adds nothing", () => {
    const payload = { tool: { tool: "web_search", status: "completed", results: { sources: [src(1)] } } };
    const once = mergeToolTrace(undefined, payload);
    expect(mergeToolTrace(once, payload)).toBe(once);
  });
});

describe("normalizeToolTrace", () => {
  it("keeps known tools, defaults statuses and drops running entries with nothing to show", () => {
    expect(
      normalizeToolTrace({
        version: "2",
        tools: [
          { tool: "web_search", status: "weird" },
          { tool: "calculator", status: "weird", results: { calculator: { expression: "1+1", result: "2" } } },
          { tool: "browser", status: "completed" },
          { tool: "knowledge_recall", status: "skipped" },
        ],
      }),
    ).toEqual({
      version: 1,
      tools: [
        { tool: "calculator", status: "in_progress", events: [], results: { calculator: { expression: "1+1", result: "2" } } },
        { tool: "knowledge_recall", status: "skipped", events: [] },
      ],
    });
    expect(normalizeToolTrace({ tools: "no" })).toBeUndefined();
    expect(normalizeToolTrace(null)).toBeUndefined();
  });
});

describe("display status and visibility", () => {
  const code = (executions: { id: string; status?: string }[], status: ToolTraceEntry["status"] = "completed"): ToolTraceEntry => ({
    tool: "code_interpreter",
    status,
    events: [],
    results: { code_interpreter: { executions } },
  });

  it.each<[string, ToolTraceEntry, string]>([
    ["one completed and one failed execution", code([{ id: "a", status: "completed" }, { id: "b", status: "failed" }]), "failed"],
    ["an execution still running", code([{ id: "a", status: "running" }], "in_progress"), "in_progress"],
    ["a running execution of a failed entry", code([{ id: "a", status: "running" }], "failed"), "failed"],
    ["all executions completed", code([{ id: "a", status: "completed" }], "in_progress"), "completed"],
    ["no executions, last decisive event 'result'", { tool: "code_interpreter", status: "in_progress", events: [{ stage: "running", time: 1 }, { stage: "result", time: 2 }] }, "completed"],
    ["no executions, last decisive event 'running'", { tool: "code_interpreter", status: "in_progress", events: [{ stage: "running", time: 1 }] }, "in_progress"],
    ["other tools show their status", { tool: "calculator", status: "skipped", events: [] }, "skipped"],
  ])("%s → %s", (_name, entry, expected) => {
    expect(getToolDisplayStatus(entry)).toBe(expected);
  });

  it.each<[string, ToolTraceEntry, boolean]>([
    ["a search in progress without sources", { tool: "web_search", status: "in_progress", events: [{ stage: "searching", time: 1 }] }, false],
    ["a search with sources", { tool: "web_search", status: "in_progress", events: [], results: { sources: [src(1)] } }, true],
    ["a completed search", { tool: "web_search", status: "completed", events: [] }, true],
    ["code without runs", { tool: "code_interpreter", status: "in_progress", events: [{ stage: "ready", time: 1 }] }, false],
    ["code with a running event", { tool: "code_interpreter", status: "in_progress", events: [{ stage: "running", time: 1 }] }, true],
    ["a calculator", { tool: "calculator", status: "in_progress", events: [] }, true],
  ])("%s visible: %s", (_name, entry, expected) => {
    expect(isToolVisible(entry)).toBe(expected);
  });
});
