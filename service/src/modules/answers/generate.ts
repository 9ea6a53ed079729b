/**
 * The generated answers: no model runs here. The reasoning, the answer (markdown with a code block,
 * formulas and a table) and the tool events are derived from the question text alone, so the same
 * question always streams the same events.
 */

export interface AnswerFlags {
  webSearch: boolean;
  calculator: boolean;
  codeInterpreter?: boolean;
  imageProcess?: boolean;
  /** Snippets recalled from the record's knowledge base; none: no recall step. */
  knowledge?: readonly { question: string; answer: string }[];
}

export const TOOL_IDS = ["web_search", "calculator", "code_interpreter", "image_process", "knowledge_recall"] as const;
export type ToolId = (typeof TOOL_IDS)[number];

/** Keeps a generated result picture and gives back the address the stream names it by. */
export type ImageMaker = (seed: number) => string;

/** One tool message of the stream; `tool` says which entry of the stored trace it belongs to. */
export interface ToolStep {
  tool: ToolId;
  type: "tool_event" | "tool_result";
  payload: Record<string, unknown>;
}

export function hash(text: string): number {
  let h = 2166136261;
  for (const ch of text) {
    h ^= ch.codePointAt(0)!;
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h;
}

/** Splits into pieces of at most `size` code points, so multi-byte characters are never cut. */
export function chunkText(text: string, size: number): string[] {
  const chars = [...text];
  const pieces: string[] = [];
  for (let i = 0; i < chars.length; i += size) pieces.push(chars.slice(i, i + size).join(""));
  return pieces;
}

function quoteLines(text: string): string {
  return text
    .trim()
    .split(/\r\n|\r|\n/)
    .map((line) => `> ${line}`)
    .join("\n");
}

export function buildThink(question: string): string {
  const words = question.trim().split(/\s+/).filter(Boolean).length;
  return `The question has ${words} word${words === 1 ? "" : "s"}. Outline: restate it, give a short example in code, then the cost as a formula.`;
}

function solutionBody(seed: number): string[] {
  const n = 2 + (seed % 7);
  const topics = ["caching", "indexing", "concurrency", "testing", "recursion", "streaming"];
  const topic = topics[seed % topics.length]!;
  return [
    `Start with the goal, then walk through **${topic}** with one concrete example. Keep it under two minutes.`,
    "",
    "1. State the problem in one sentence.",
    "2. Show the smallest working example.",
    "3. Name the trade-off.",
    "",
    "```ts",
    `function sumFirst(n: number): number {`,
    `  let total = 0;`,
    `  for (let i = 1; i <= n; i++) total += i;`,
    `  return total; // sumFirst(${n}) === ${(n * (n + 1)) / 2}`,
    `}`,
    "```",
    "",
    `The loop runs in $O(n)$ time; the closed form is constant time:`,
    "",
    "$$",
    `\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}`,
    "$$",
    "",
    "| approach | time |",
    "| --- | --- |",
    "| loop | $O(n)$ |",
    "| formula | $O(1)$ |",
  ];
}

/** The generated answer: the question quoted, a paragraph, a fenced code block and inline and display math. */
export function buildAnswer(question: string): string {
  return ["### Suggested answer", "", quoteLines(question), "", ...solutionBody(hash(question))].join("\n");
}

/** What the vision stream knows of one uploaded image. */
export interface ImageFacts {
  width: number;
  height: number;
  /** Hex digest of the bytes; the same picture always gets the same answer. */
  digest: string;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

export function buildVisionThink(images: readonly ImageFacts[]): string {
  return `Reading ${plural(images.length, "screenshot")}. Outline: find the question, solve it step by step, then check the result.`;
}

export function buildVisionAnswer(images: readonly ImageFacts[]): string {
  const sizes = images.map((i) => (i.width > 0 && i.height > 0 ? `${i.width}×${i.height}` : "size unknown")).join(", ");
  return [
    "### Solution",
    "",
    `Read from ${plural(images.length, "screenshot")} (${sizes}).`,
    "",
    ...solutionBody(hash(images.map((i) => i.digest).join(""))),
  ].join("\n");
}

export function buildToolSteps(question: string, flags: AnswerFlags, startMs: number, makeImage?: ImageMaker): ToolStep[] {
  const steps: ToolStep[] = [];
  const h = hash(question);
  if (flags.knowledge && flags.knowledge.length > 0) {
    steps.push({
      tool: "knowledge_recall",
      type: "tool_result",
      payload: {
        tool: {
          tool: "knowledge_recall",
          status: "completed",
          events: [{ tool: "knowledge_recall", stage: "completed", time: startMs, display_key: "tool.knowledge.completed" }],
          results: { knowledge: { items: flags.knowledge.slice(0, 3).map(({ question: q, answer }) => ({ question: q, answer })) } },
        },
      },
    });
  }
  if (flags.webSearch) {
    const searching = {
      tool: "web_search",
      stage: "searching",
      time: startMs,
      display_key: "tool.web_search.searching",
      message: "Searching the web",
    };
    steps.push({ tool: "web_search", type: "tool_event", payload: { event: searching } });
    const sources = [1, 2, 3].map((i) => ({
      url: `https://example.com/articles/${(h % 1000) + i}`,
      title: `Reference ${i} on the topic`,
      site: "example.com",
    }));
    steps.push({
      tool: "web_search",
      type: "tool_result",
      payload: {
        tool: {
          tool: "web_search",
          status: "completed",
          events: [{ tool: "web_search", stage: "completed", time: startMs + 1, display_key: "tool.web_search.completed" }],
          results: { sources },
        },
      },
    });
  }
  if (flags.calculator) {
    const n = 2 + (h % 7);
    // No `tool` on the progress event: clients infer the calculator from the display key.
    steps.push({
      tool: "calculator",
      type: "tool_event",
      payload: { event: { stage: "calculating", time: startMs + 2, display_key: "tool.calculator.calculating" } },
    });
    steps.push({
      tool: "calculator",
      type: "tool_result",
      payload: {
        tool: {
          tool: "calculator",
          status: "completed",
          events: [{ tool: "calculator", stage: "completed", time: startMs + 3 }],
          results: { calculator: { expression: `${n}*(${n}+1)/2`, result: String((n * (n + 1)) / 2) } },
        },
      },
    });
  }
  if (flags.imageProcess) {
    const operations = [
      { type: "zoom", image_index: 0, bbox: [40, 20, 200, 120], scale: 2, summary: "Enlarged the question area" },
      { type: "rotate", image_index: 0, degree: 90, summary: "Turned the picture upright" },
    ];
    steps.push({
      tool: "image_process",
      type: "tool_event",
      payload: { event: { tool: "image_process", stage: "processing", time: startMs + 4, display_key: "tool.image_process.processing" } },
    });
    const done = operations.map((op, i) => (makeImage ? { ...op, result_image_url: makeImage(h + i) } : op));
    steps.push({
      tool: "image_process",
      type: "tool_result",
      payload: {
        tool: {
          tool: "image_process",
          status: "completed",
          events: [{ tool: "image_process", stage: "completed", time: startMs + 5 }],
          results: { image_process: { image_count: 1, operations: done } },
        },
      },
    });
  }
  if (flags.codeInterpreter) {
    const n = 2 + (h % 7);
    const code = `total = sum(range(1, ${n + 1}))\nprint(total)`;
    const execution: Record<string, unknown> = { id: `run-${h % 10000}-1`, status: "completed", code, logs: `${(n * (n + 1)) / 2}\n` };
    if (makeImage) execution.images = [makeImage(h + 7)];
    const executions = [execution];
    steps.push({
      tool: "code_interpreter",
      type: "tool_event",
      payload: { event: { tool: "code_interpreter", stage: "running", time: startMs + 6, display_key: "tool.code_interpreter.running" } },
    });
    const results = { execution_count: 1, executions };
    steps.push({
      tool: "code_interpreter",
      type: "tool_result",
      payload: {
        tool: {
          tool: "code_interpreter",
          status: "completed",
          events: [{ tool: "code_interpreter", stage: "result", time: startMs + 7 }],
          results: { code_interpreter: results },
        },
      },
    });
  }
  return steps;
}

interface TraceEntry {
  tool: ToolId;
  status: string;
  events: Record<string, unknown>[];
  results?: unknown;
}

/**
 * The tool trace kept with a stored exchange: one entry per tool with its progress events and its
 * result, the shape the session page rebuilds from a stream. Null when no tool ran and the answer
 * was not a fast one; the fast-response mark rides on the trace, where reopened records read it.
 */
export function traceOf(steps: readonly ToolStep[], fastResponse: boolean): Record<string, unknown> | null {
  const entries = new Map<ToolId, TraceEntry>();
  for (const step of steps) {
    const entry = entries.get(step.tool) ?? { tool: step.tool, status: "in_progress", events: [] };
    entries.set(step.tool, entry);
    const event = step.payload.event as Record<string, unknown> | undefined;
    if (event) entry.events.push({ ...event, tool: step.tool });
    const result = step.payload.tool as { status?: string; events?: Record<string, unknown>[]; results?: unknown } | undefined;
    if (result) {
      entry.status = result.status ?? entry.status;
      entry.events.push(...(result.events ?? []));
      if (result.results !== undefined) entry.results = result.results;
    }
  }
  if (entries.size === 0 && !fastResponse) return null;
  const trace: Record<string, unknown> = { version: 1, tools: [...entries.values()] };
  if (fastResponse) trace.fast_response = true;
  return trace;
}
