/**
 * Per-answer record of the service's tools, built up from the stream's incremental payloads.
 * Every merge returns a new trace (or the same object when nothing changed), so a card re-renders
 * only for a real change.
 */
import {
  EMPTY_TOOL_TRACE,
  TOOL_IDS,
  TOOL_STATUSES,
  type CodeExecution,
  type CodeInterpreterResult,
  type ImageOperation,
  type ImageProcessResult,
  type KnowledgeItem,
  type ToolEvent,
  type ToolId,
  type ToolResults,
  type ToolSource,
  type ToolStatus,
  type ToolTrace,
  type ToolTraceEntry,
} from "./types";

const STATUS_PRECEDENCE: Record<ToolStatus, number> = { completed: 3, failed: 2, skipped: 1, in_progress: 0 };
const FINAL_EXECUTION_STATUSES = ["completed", "failed", "incomplete", "cancelled"];
const EVENT_STATUS_STAGES: ToolStatus[] = ["completed", "failed", "skipped"];
const NOT_FINISHED_MARK = "未完成";

type Raw = Record<string, unknown>;

function isRecord(value: unknown): value is Raw {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isToolId(value: unknown): value is ToolId {
  return typeof value === "string" && (TOOL_IDS as readonly string[]).includes(value);
}

function isToolStatus(value: unknown): value is ToolStatus {
  return typeof value === "string" && (TOOL_STATUSES as readonly string[]).includes(value);
}

function isFinalExecution(status: unknown): boolean {
  return typeof status === "string" && FINAL_EXECUTION_STATUSES.includes(status);
}

function eventTime(event: ToolEvent): number {
  if (typeof event.time === "number") return event.time;
  if (typeof event.at === "number") return event.at;
  return 0;
}

function isEvent(value: unknown): value is ToolEvent {
  return isRecord(value) && typeof value.stage === "string";
}

function readEntry(raw: Raw, status: ToolStatus): ToolTraceEntry {
  const entry: ToolTraceEntry = {
    tool: raw.tool as ToolId,
    status,
    events: Array.isArray(raw.events) ? (raw.events.filter(isEvent) as ToolEvent[]) : [],
  };
  if (typeof raw.error === "string") entry.error = raw.error;
  if (typeof raw.charge_seconds === "number") entry.charge_seconds = raw.charge_seconds;
  if (isRecord(raw.results)) entry.results = raw.results as ToolResults;
  return entry;
}

function hasCalculatorResult(results?: ToolResults): boolean {
  const calc = results?.calculator;
  return Boolean(calc) && ((calc!.result !== undefined && calc!.result !== "") || Boolean(calc!.error));
}

function hasCodeResult(results?: ToolResults): boolean {
  const code = results?.code_interpreter;
  return Boolean(code) && ((code!.execution_count ?? 0) > 0 || (code!.executions?.length ?? 0) > 0);
}

function hasContent(entry: ToolTraceEntry): boolean {
  const r = entry.results;
  return (
    entry.events.length > 0 ||
    Boolean(entry.error) ||
    (entry.charge_seconds ?? 0) > 0 ||
    (r?.sources?.length ?? 0) > 0 ||
    (r?.image_process?.image_count ?? 0) > 0 ||
    hasCalculatorResult(r) ||
    hasCodeResult(r) ||
    (r?.knowledge?.items?.length ?? 0) > 0
  );
}

function applyWebSearchRule(entry: ToolTraceEntry): ToolTraceEntry {
  if (entry.tool !== "web_search" || entry.status !== "failed" || !(entry.results?.sources?.length ?? 0)) return entry;
  // The search found sources but reported the run as unfinished: what the user sees is a finished search.
  const isSoftFailure = (event: ToolEvent) =>
    event.stage === "failed" &&
    ((typeof event.message === "string" && event.message.includes(NOT_FINISHED_MARK)) || event.display_key === "tool.failed");
  if (!entry.events.some(isSoftFailure)) return entry;
  return { ...entry, status: "completed", events: entry.events.filter((event) => !isSoftFailure(event)) };
}

// ---- results ------------------------------------------------------------------------------

function mergeSources(old: ToolSource[] = [], incoming: ToolSource[] = []): ToolSource[] {
  const list = [...old];
  for (const source of incoming) {
    if (!isRecord(source)) continue;
    if (!list.some((s) => s.url === source.url && s.title === source.title)) list.push(source);
  }
  return list;
}

function mergeExecutions(old: CodeExecution[] = [], incoming: CodeExecution[] = []): CodeExecution[] {
  const list = [...old];
  for (const execution of incoming) {
    if (typeof execution !== "object" || execution === null || execution.id === undefined || execution.id === null) continue;
    const index = list.findIndex((e) => e.id === execution.id);
    if (index < 0) {
      list.push(execution);
      continue;
    }
    const before = list[index];
    const keepOldStatus = isFinalExecution(before.status) && !isFinalExecution(execution.status);
    list[index] = {
      ...before,
      ...execution,
      code: execution.code ?? before.code,
      logs: execution.logs ?? before.logs,
      truncated: Boolean(before.truncated || execution.truncated),
      status: keepOldStatus ? before.status : (execution.status ?? before.status),
    };
  }
  return list;
}

function mergeCodeInterpreter(old: CodeInterpreterResult = {}, incoming: CodeInterpreterResult): CodeInterpreterResult {
  const merged: CodeInterpreterResult = { ...old, ...incoming };
  merged.executions = mergeExecutions(old.executions, incoming.executions);
  const counts = [old.execution_count, incoming.execution_count].filter((n): n is number => typeof n === "number");
  if (counts.length) merged.execution_count = Math.max(...counts);
  if (old.details_truncated || incoming.details_truncated) merged.details_truncated = true;
  return merged;
}

function keyPart(value: unknown): string {
  if (value === undefined || value === null) return "";
  return typeof value === "object" ? JSON.stringify(value) : String(value);
}

/** The identity of an image step; the result URL is left out to pair a step with its finished twin. */
export function imageOperationKey(item: ImageOperation, withResult = true): string {
  return [
    keyPart(item.type ?? item.action),
    keyPart(item.image_index),
    keyPart(item.bbox),
    item.crop ? "crop" : "",
    keyPart(item.degree),
    keyPart(item.scale),
    keyPart(item.points),
    item.draw_line ? "line" : "",
    withResult ? keyPart(item.result_image_url) : "",
  ].join("|");
}

export function mergeImageOperations(old: ImageOperation[] = [], incoming: ImageOperation[] = []): ImageOperation[] {
  const list = [...old];
  for (const item of incoming) {
    if (!isRecord(item)) continue;
    if (item.result_image_url) {
      const bare = imageOperationKey(item, false);
      const index = list.findIndex((x) => !x.result_image_url && imageOperationKey(x, false) === bare);
      if (index >= 0) {
        list[index] = { ...list[index], ...item };
        continue;
      }
    }
    const full = imageOperationKey(item);
    if (!list.some((x) => imageOperationKey(x) === full)) list.push(item);
  }
  return list;
}

function mergeImageProcess(old: ImageProcessResult = {}, incoming: ImageProcessResult): ImageProcessResult | undefined {
  const merged: ImageProcessResult = { ...old, ...incoming };
  for (const field of ["operations", "actions"] as const) {
    const list = mergeImageOperations(old[field], incoming[field]);
    if (list.length) merged[field] = list;
    else delete merged[field];
  }
  return Object.keys(merged).length ? merged : undefined;
}

function mergeKnowledgeItems(old: KnowledgeItem[] = [], incoming: KnowledgeItem[] = []): KnowledgeItem[] {
  const list = [...old];
  for (const item of incoming) {
    if (!isRecord(item)) continue;
    if (!list.some((x) => x.question === item.question && x.answer === item.answer)) list.push(item);
  }
  return list;
}

export function mergeToolResults(old: ToolResults | undefined, incoming: ToolResults | undefined): ToolResults | undefined {
  if (!incoming) return old;
  const base = old ?? {};
  const merged: ToolResults = { ...base, ...incoming };

  const sources = mergeSources(base.sources, Array.isArray(incoming.sources) ? incoming.sources : []);
  if (sources.length) merged.sources = sources;
  else delete merged.sources;

  if (isRecord(incoming.code_interpreter)) {
    merged.code_interpreter = mergeCodeInterpreter(base.code_interpreter, incoming.code_interpreter);
  }
  if (isRecord(incoming.image_process)) {
    const image = mergeImageProcess(base.image_process, incoming.image_process);
    if (image) merged.image_process = image;
    else delete merged.image_process;
  }
  if (isRecord(incoming.knowledge)) {
    const knowledge = { ...base.knowledge, ...incoming.knowledge };
    knowledge.items = mergeKnowledgeItems(base.knowledge?.items, incoming.knowledge.items);
    merged.knowledge = knowledge;
  }
  return merged;
}

// ---- entries and traces ------------------------------------------------------------------------

function mergeEvents(old: ToolEvent[], incoming: ToolEvent[]): ToolEvent[] {
  const list = [...old];
  for (const event of incoming) {
    const exists = list.some(
      (e) => e.stage === event.stage && eventTime(e) === eventTime(event) && e.display_key === event.display_key,
    );
    if (!exists) list.push(event);
  }
  // Array sort is stable: events of the same time keep their arrival order.
  return list.sort((a, b) => eventTime(a) - eventTime(b));
}

function upsertEntry(tools: ToolTraceEntry[], incoming: ToolTraceEntry): void {
  const index = tools.findIndex((entry) => entry.tool === incoming.tool);
  const base: ToolTraceEntry =
    index >= 0 ? tools[index] : { tool: incoming.tool, status: incoming.status, events: [] };
  const next: ToolTraceEntry = { ...base };
  if (STATUS_PRECEDENCE[incoming.status] > STATUS_PRECEDENCE[base.status]) next.status = incoming.status;
  if (incoming.error !== undefined) next.error = incoming.error;
  if (incoming.charge_seconds !== undefined) next.charge_seconds = incoming.charge_seconds;
  next.events = mergeEvents(base.events, incoming.events);
  const results = mergeToolResults(base.results, incoming.results);
  if (results) next.results = results;
  const finished = applyWebSearchRule(next);
  if (index >= 0) tools[index] = finished;
  else tools.push(finished);
}

export function hasToolTrace(trace: ToolTrace | null | undefined): trace is ToolTrace {
  return Boolean(trace && trace.tools.length > 0);
}

/** Reads a trace from stored or received data; undefined when the value is not a trace. */
export function normalizeToolTrace(raw: unknown): ToolTrace | undefined {
  if (!isRecord(raw) || !Array.isArray(raw.tools)) return undefined;
  const tools: ToolTraceEntry[] = [];
  for (const item of raw.tools) {
    if (!isRecord(item) || !isToolId(item.tool)) continue;
    upsertEntry(tools, readEntry(item, isToolStatus(item.status) ? item.status : "in_progress"));
  }
  return {
    version: typeof raw.version === "number" ? raw.version : 1,
    tools: tools.filter((entry) => entry.status !== "in_progress" || hasContent(entry)),
  };
}

/** The tool a progress event belongs to when it does not say. */
export function inferEventTool(event: ToolEvent): ToolId {
  const text = `${event.display_key ?? ""} ${event.stage}`.toLowerCase();
  if (text.includes("knowledge")) return "knowledge_recall";
  if (text.includes("calculator") || text.includes("calculating")) return "calculator";
  if (text.includes("image") || text.includes("processing")) return "image_process";
  return "web_search";
}

function sameTrace(a: ToolTrace, b: ToolTrace): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

/** Merges one stream payload ({trace}, {tool} and/or {event}) into a trace. */
export function mergeToolTrace(trace: ToolTrace | undefined, payload: unknown): ToolTrace | undefined {
  if (!isRecord(payload)) return trace;
  const payloadTrace = normalizeToolTrace(payload.trace);
  const base = trace ?? EMPTY_TOOL_TRACE;
  const copy: ToolTrace = { version: base.version, tools: [...base.tools] };

  if (payloadTrace) {
    for (const entry of payloadTrace.tools) upsertEntry(copy.tools, entry);
  } else {
    const tool = payload.tool;
    if (isRecord(tool) && isToolId(tool.tool) && isToolStatus(tool.status)) upsertEntry(copy.tools, readEntry(tool, tool.status));
    const event = payload.event;
    if (isEvent(event) && (typeof event.time === "number" || typeof event.at === "number")) {
      const toolId = isToolId(event.tool) ? event.tool : inferEventTool(event);
      const status: ToolStatus = (EVENT_STATUS_STAGES as string[]).includes(event.stage)
        ? (event.stage as ToolStatus)
        : "in_progress";
      upsertEntry(copy.tools, { tool: toolId, status, events: [event] });
    }
  }
  if (copy.tools.length === 0) return trace;
  return trace && sameTrace(trace, copy) ? trace : copy;
}

export function getToolDisplayStatus(entry: ToolTraceEntry): ToolStatus {
  if (entry.tool !== "code_interpreter") return entry.status;
  const executions = entry.results?.code_interpreter?.executions ?? [];
  if (executions.length > 0) {
    if (executions.some((e) => !isFinalExecution(e.status))) return entry.status === "failed" ? "failed" : "in_progress";
    return executions.some((e) => e.status !== "completed") ? "failed" : "completed";
  }
  const decisive = [...entry.events].reverse().find((e) => ["running", "result", "completed", "failed"].includes(e.stage));
  if (!decisive) return entry.status;
  if (decisive.stage === "result" || decisive.stage === "completed") return "completed";
  if (decisive.stage === "running" && entry.status === "in_progress") return "in_progress";
  return entry.status;
}

export function isToolVisible(entry: ToolTraceEntry): boolean {
  if (entry.tool === "web_search") return (entry.results?.sources?.length ?? 0) > 0 || entry.status === "completed";
  if (entry.tool === "code_interpreter") {
    const code = entry.results?.code_interpreter;
    return (
      (code?.execution_count ?? 0) > 0 ||
      (code?.executions?.length ?? 0) > 0 ||
      entry.events.some((e) => e.stage === "running" || e.stage === "result")
    );
  }
  return true;
}
