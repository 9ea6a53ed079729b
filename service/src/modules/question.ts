import type { ServiceModule } from "../services.js";
import { badRequest, insufficientBalance, notInProgress } from "../http/errors.js";
import { openSse, type SseStream } from "../http/sse.js";
import { isMember } from "../auth/users.js";
import { isRunning, ownRecord } from "../domain/records.js";

/**
 * POST /copilot/question: a streamed answer as server-sent events. No model runs here; the reasoning,
 * the answer (markdown with a code block and formulas) and the tool events are derived from the
 * question text alone, so the same question always streams the same events.
 */

export interface QuestionFlags {
  webSearch: boolean;
  calculator: boolean;
  fastResponse: boolean;
}

/** What a test can make the next answer do. */
export type ScriptMode = "normal" | "stream_error" | "system_error" | "drop" | "no";

export interface QuestionScript {
  /** Only a request with exactly this question takes the script; absent: the next request. */
  question?: string;
  mode: ScriptMode;
  /** Replaces the generated answer text. */
  answer?: string;
  think?: string;
  /** Milliseconds between events. */
  delayMs?: number;
  /** Characters per answer event. */
  chunkSize?: number;
  code?: number;
  message?: string;
}

export const DEFAULT_EVENT_DELAY_MS = 15;
export const DEFAULT_CHUNK_SIZE = 12;
const MAX_QUESTION_LENGTH = 20000;
const SCRIPT_MODES = ["normal", "stream_error", "system_error", "drop", "no"] as const;

function hash(text: string): number {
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

/** The generated answer: the question quoted, a paragraph, a fenced code block and inline and display math. */
export function buildAnswer(question: string): string {
  const h = hash(question);
  const n = 2 + (h % 7);
  const topics = ["caching", "indexing", "concurrency", "testing", "recursion", "streaming"];
  const topic = topics[h % topics.length]!;
  return [
    "### Suggested answer",
    "",
    quoteLines(question),
    "",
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
  ].join("\n");
}

interface ToolStep {
  type: "tool_event" | "tool_result";
  payload: Record<string, unknown>;
}

export function buildToolSteps(question: string, flags: QuestionFlags, startMs: number): ToolStep[] {
  const steps: ToolStep[] = [];
  const h = hash(question);
  if (flags.webSearch) {
    const searching = {
      tool: "web_search",
      stage: "searching",
      time: startMs,
      display_key: "tool.web_search.searching",
      message: "Searching the web",
    };
    steps.push({ type: "tool_event", payload: { event: searching } });
    const sources = [1, 2, 3].map((i) => ({
      url: `https://example.com/articles/${(h % 1000) + i}`,
      title: `Reference ${i} on the topic`,
      site: "example.com",
    }));
    steps.push({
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
      type: "tool_event",
      payload: { event: { stage: "calculating", time: startMs + 2, display_key: "tool.calculator.calculating" } },
    });
    steps.push({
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
  return steps;
}

function sleep(ms: number, signal: AbortSignal): Promise<void> {
  if (ms <= 0 || signal.aborted) return Promise.resolve();
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      signal.removeEventListener("abort", done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    signal.addEventListener("abort", done, { once: true });
  });
}

export class QuestionScripts {
  private readonly entries: QuestionScript[] = [];

  add(script: QuestionScript): void {
    this.entries.push(script);
  }

  /** The first script for this exact question, else the first one without a question. */
  take(question: string): QuestionScript | undefined {
    let index = this.entries.findIndex((s) => s.question === question);
    if (index < 0) index = this.entries.findIndex((s) => s.question === undefined);
    if (index < 0) return undefined;
    return this.entries.splice(index, 1)[0];
  }

  clear(): void {
    this.entries.length = 0;
  }

  get size(): number {
    return this.entries.length;
  }
}

async function streamAnswer(
  stream: SseStream,
  question: string,
  flags: QuestionFlags,
  script: QuestionScript | undefined,
  nowMs: number,
  dropConnection: () => void,
): Promise<void> {
  const delay = script?.delayMs ?? DEFAULT_EVENT_DELAY_MS;
  const chunkSize = script?.chunkSize ?? DEFAULT_CHUNK_SIZE;
  const mode = script?.mode ?? "normal";
  const send = async (data: unknown) => {
    if (stream.closed) return false;
    stream.send(data);
    await sleep(delay, stream.signal);
    return !stream.closed;
  };

  const think = script?.think ?? buildThink(question);
  for (const piece of chunkText(think, 24)) if (!(await send({ type: "think", content: piece, is_end: false }))) return;
  if (!(await send({ type: "think", content: "", is_end: true }))) return;

  for (const step of buildToolSteps(question, flags, nowMs)) {
    if (!(await send({ type: step.type, payload: step.payload, is_end: step.type === "tool_result" }))) return;
  }

  if (mode === "stream_error") {
    await send({ code: script?.code ?? 1005, message: script?.message ?? "The model request failed" });
    stream.close();
    return;
  }
  if (mode === "system_error") {
    await send({ type: "system", content: script?.message ?? "The model is unavailable, please try again", is_end: true });
    stream.close();
    return;
  }

  const answer = mode === "no" ? "no" : (script?.answer ?? buildAnswer(question));
  const pieces = chunkText(answer, chunkSize);
  // A dropped stream ends half-way without a closing message, as a broken connection would.
  const sent = mode === "drop" ? pieces.slice(0, Math.max(1, Math.floor(pieces.length / 2))) : pieces;
  for (const piece of sent) {
    if (!(await send({ type: "answer", content: piece, is_end: false, fast_response: flags.fastResponse }))) return;
  }
  if (mode === "drop") {
    dropConnection();
    return;
  }
  await send({ type: "answer", content: "", is_end: true, fast_response: flags.fastResponse });
  stream.close();
}

export const questionModule: ServiceModule = {
  name: "question",
  register({ router, services }) {
    const { db, clock, config } = services;
    const scripts = new QuestionScripts();

    router.post("/copilot/question", async (ctx) => {
      const body = await ctx.body();
      const question = body.string("question", { nonBlank: true, maxLength: MAX_QUESTION_LENGTH });
      body.optionalEnum("question_source", [1, 2, 3, 4] as const);
      body.optionalEnum("copilot_mode", [1, 2] as const);
      const recordId = body.id("record_id");
      const webSearch = body.optionalBool("enable_web_search") ?? false;
      const calculator = body.optionalBool("enable_calculator") ?? false;
      const record = ownRecord(db, ctx.user.id, recordId);
      const flags: QuestionFlags = { webSearch, calculator, fastResponse: record.fast_response === 1 };
      if (!isRunning(record.status)) throw notInProgress("Record is not in progress");
      if (!isMember(ctx.user, clock.nowSeconds()) && ctx.user.remain_points <= 0) {
        throw insufficientBalance("Insufficient balance, please recharge");
      }
      const script = config.testMode ? scripts.take(question) : undefined;
      const stream = openSse(ctx.req, ctx.res, { heartbeatMs: 15000 });
      await streamAnswer(stream, question, flags, script, clock.nowSeconds() * 1000, () => ctx.req.socket.destroy());
    });

    if (!config.testMode) return;

    // Test mode only: script what the next answer (or the next answer to one question) does.
    router.publicPost("/__test/question_script", async (ctx) => {
      const body = await ctx.body();
      const mode = body.optionalEnum("mode", SCRIPT_MODES) ?? "normal";
      const chunkSize = body.optionalInt("chunk_size", { min: 1, max: 100000 });
      const delayMs = body.optionalInt("delay_ms", { min: 0, max: 10000 });
      const code = body.optionalInt("code", { min: 1000, max: 9999 });
      const script: QuestionScript = { mode };
      const question = body.optionalString("question");
      if (question !== undefined) script.question = question;
      const answer = body.optionalString("answer", { maxLength: 200000 });
      if (answer !== undefined) script.answer = answer;
      const think = body.optionalString("think", { maxLength: 200000 });
      if (think !== undefined) script.think = think;
      const message = body.optionalString("message");
      if (message !== undefined) script.message = message;
      if (chunkSize !== undefined) script.chunkSize = chunkSize;
      if (delayMs !== undefined) script.delayMs = delayMs;
      if (code !== undefined) script.code = code;
      if (mode === "no" && script.answer !== undefined) throw badRequest("mode no takes no answer text");
      scripts.add(script);
      return { pending: scripts.size };
    });

    router.publicPost("/__test/question_script/clear", () => {
      scripts.clear();
      return {};
    });
  },
};
