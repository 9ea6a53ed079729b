/**
 * What a tool badge and its details say: labels, progress text, image steps and whether an entry
 * has anything to show. Kept free of React so the rules can be checked on their own.
 */
import type { TFunction } from "i18next";
import { mergeImageOperations, type ImageOperation, type ImageProcessResult, type ToolTraceEntry } from "@/features/answers";
import { TOOL_TRACE_KEY } from "./keys";

export { STATUS_TONE, TOOL_TRACE_KEY } from "./keys";

type Translate = TFunction | ((key: string, options?: Record<string, unknown>) => string);

/** Image steps: `operations` then `actions`, a bare step taking the fields of its finished twin. */
export function mergeImageActions(result: ImageProcessResult | undefined): ImageOperation[] {
  if (!result) return [];
  return mergeImageOperations(mergeImageOperations([], result.operations ?? []), result.actions ?? []);
}

function hasCalculator(entry: ToolTraceEntry): boolean {
  const calc = entry.results?.calculator;
  return Boolean(calc) && ((calc!.result !== undefined && calc!.result !== "") || Boolean(calc!.error) || Boolean(calc!.expression));
}

function hasCode(entry: ToolTraceEntry): boolean {
  const code = entry.results?.code_interpreter;
  return Boolean(code) && ((code!.execution_count ?? 0) > 0 || (code!.executions?.length ?? 0) > 0);
}

/** Whether the details panel of an entry would hold anything. */
export function hasToolDetails(entry: ToolTraceEntry): boolean {
  const r = entry.results;
  return (
    Boolean(entry.error) ||
    entry.events.length > 0 ||
    (r?.sources?.length ?? 0) > 0 ||
    (r?.image_process?.image_count ?? 0) > 0 ||
    mergeImageActions(r?.image_process).length > 0 ||
    hasCalculator(entry) ||
    hasCode(entry) ||
    (r?.knowledge?.items?.length ?? 0) > 0
  );
}

/** The short text of a badge; `entry.status` is expected to be the display status already. */
export function getToolBadgeLabel(entry: ToolTraceEntry, t: Translate): string {
  const base = `${TOOL_TRACE_KEY}.summary.${entry.tool}`;
  if (entry.status !== "completed") return t(`${base}.${entry.status}`);
  const r = entry.results;
  const withCount = (count: number) => t(`${base}.completedWithCount`, { count });
  switch (entry.tool) {
    case "code_interpreter":
      return withCount(r?.code_interpreter?.execution_count ?? 0);
    case "web_search": {
      const count = r?.sources?.length ?? 0;
      return count > 0 ? withCount(count) : t(`${base}.completed`);
    }
    case "image_process": {
      const steps = mergeImageActions(r?.image_process);
      const withImage = steps.filter((step) => Boolean(step.result_image_url)).length;
      const count = r?.image_process?.image_count || withImage || steps.length;
      return count > 0 ? withCount(count) : t(`${base}.completed`);
    }
    default:
      return t(`${base}.completed`);
  }
}

/** The line under a tool's header, from its latest event; empty when there is nothing to say. */
export function getToolProgressText(entry: ToolTraceEntry, t: Translate): string {
  const last = entry.events[entry.events.length - 1];
  if (!last) return "";
  if (last.message) return last.message;
  if (last.stage) return t(`${TOOL_TRACE_KEY}.stages.${last.stage}`, { defaultValue: last.display_key || last.stage });
  return last.display_key ?? "";
}

function formatValue(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(formatValue).join(", ")}]`;
  if (value !== null && typeof value === "object") return JSON.stringify(value);
  return String(value);
}

/** The " · " joined details of an image step (area, crop, turn, zoom, points, line). */
export function getImageActionDetails(step: ImageOperation, t: Translate): string {
  const key = `${TOOL_TRACE_KEY}.imageActionDetails`;
  const parts: string[] = [];
  if (step.bbox !== undefined && step.bbox !== null) parts.push(t(`${key}.bbox`, { value: formatValue(step.bbox) }));
  if (step.crop) parts.push(t(`${key}.crop`, { value: formatValue(step.crop) }));
  if (typeof step.degree === "number" && step.degree !== 0) parts.push(t(`${key}.degree`, { value: step.degree }));
  if (typeof step.scale === "number" && step.scale > 0) parts.push(t(`${key}.scale`, { value: step.scale }));
  if (step.points !== undefined && step.points !== null) parts.push(t(`${key}.points`, { value: formatValue(step.points) }));
  if (step.draw_line) parts.push(t(`${key}.drawLine`));
  return parts.join(" · ");
}

export function getImageActionType(step: ImageOperation, t: Translate): string {
  const type = step.type || step.action || "process";
  return t(`${TOOL_TRACE_KEY}.imageActionTypes.${type}`, { defaultValue: type });
}

/** Only web addresses become links; anything else is shown as text. */
export function isWebUrl(url: string | undefined): boolean {
  if (!url) return false;
  try {
    const protocol = new URL(url.trim()).protocol;
    return protocol === "http:" || protocol === "https:";
  } catch {
    return false;
  }
}
