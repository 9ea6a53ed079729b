import type { Fields } from "../../http/fields.js";
import { badRequest } from "../../http/errors.js";
import { TOOL_IDS, type ToolId } from "./generate.js";

/** What a test can make the next answer do. */
export type ScriptMode = "normal" | "stream_error" | "system_error" | "drop" | "no";
export const SCRIPT_MODES = ["normal", "stream_error", "system_error", "drop", "no"] as const;

/** Which stream a script is for. */
export type StreamKind = "question" | "vision";
export const STREAM_KINDS = ["question", "vision"] as const;

export interface AnswerScript {
  stream: StreamKind;
  /** Only a question stream with exactly this question takes the script; absent: the next request. */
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
  /** The tools the answer runs, replacing the request's switches (tool payloads for tests). */
  tools?: ToolId[];
}

export class AnswerScripts {
  private readonly entries: AnswerScript[] = [];

  add(script: AnswerScript): void {
    this.entries.push(script);
  }

  /** The first script of the stream for this exact question, else its first one without a question. */
  take(stream: StreamKind, question: string): AnswerScript | undefined {
    const mine = (s: AnswerScript) => s.stream === stream;
    let index = this.entries.findIndex((s) => mine(s) && s.question === question);
    if (index < 0) index = this.entries.findIndex((s) => mine(s) && s.question === undefined);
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

export function readScript(body: Fields): AnswerScript {
  const mode = body.optionalEnum("mode", SCRIPT_MODES) ?? "normal";
  const script: AnswerScript = { stream: body.optionalEnum("stream", STREAM_KINDS) ?? "question", mode };
  const question = body.optionalString("question");
  if (question !== undefined) script.question = question;
  const answer = body.optionalString("answer", { maxLength: 200000 });
  if (answer !== undefined) script.answer = answer;
  const think = body.optionalString("think", { maxLength: 200000 });
  if (think !== undefined) script.think = think;
  const message = body.optionalString("message");
  if (message !== undefined) script.message = message;
  const chunkSize = body.optionalInt("chunk_size", { min: 1, max: 100000 });
  if (chunkSize !== undefined) script.chunkSize = chunkSize;
  const delayMs = body.optionalInt("delay_ms", { min: 0, max: 10000 });
  if (delayMs !== undefined) script.delayMs = delayMs;
  const code = body.optionalInt("code", { min: 1000, max: 9999 });
  if (code !== undefined) script.code = code;
  const tools = body.optionalStringList("tools");
  if (tools !== undefined) {
    const unknown = tools.find((t) => !(TOOL_IDS as readonly string[]).includes(t));
    if (unknown !== undefined) throw badRequest(`tools: unknown tool ${unknown}`);
    script.tools = tools as ToolId[];
  }
  if (mode === "no" && script.answer !== undefined) throw badRequest("mode no takes no answer text");
  return script;
}
