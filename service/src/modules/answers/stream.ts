import { pauseStream as sleep, type SseStream } from "../../http/sse.js";
import { chunkText, traceOf, type ToolStep } from "./generate.js";
import type { AnswerScript } from "./scripts.js";

export const DEFAULT_EVENT_DELAY_MS = 15;
export const DEFAULT_CHUNK_SIZE = 12;

/** What one stream is going to say, before a test script changes it. */
export interface AnswerPlan {
  think: string;
  toolSteps: ToolStep[];
  answer: string;
  /** The mark on every answer piece; absent: the pieces carry none (the vision stream). */
  fastResponse?: boolean;
  /** A last data line after everything else, such as "[DONE]". */
  endMarker?: string;
}

/** An exchange that was answered to its end, as it is kept with the record. */
export interface AnsweredExchange {
  think: string;
  answer: string;
  toolTrace: Record<string, unknown> | null;
}

/**
 * Streams reasoning, tool messages and the answer. Resolves with the exchange once its final answer
 * piece went out; with null when the client left, the script made it fail, or the connection dropped,
 * because only a finished answer is worth keeping.
 */
export async function streamAnswer(
  stream: SseStream,
  plan: AnswerPlan,
  script: AnswerScript | undefined,
  dropConnection: () => void,
): Promise<AnsweredExchange | null> {
  const delay = script?.delayMs ?? DEFAULT_EVENT_DELAY_MS;
  const chunkSize = script?.chunkSize ?? DEFAULT_CHUNK_SIZE;
  const mode = script?.mode ?? "normal";
  const send = async (data: unknown) => {
    if (stream.closed) return false;
    stream.send(data);
    await sleep(delay, stream.signal);
    return !stream.closed;
  };
  const end = async () => {
    if (plan.endMarker !== undefined) await send(plan.endMarker);
    stream.close();
  };
  const answerPiece = (content: string, isEnd: boolean) =>
    plan.fastResponse === undefined
      ? { type: "answer", content, is_end: isEnd }
      : { type: "answer", content, is_end: isEnd, fast_response: plan.fastResponse };

  const think = script?.think ?? plan.think;
  for (const piece of chunkText(think, 24)) if (!(await send({ type: "think", content: piece, is_end: false }))) return null;
  if (!(await send({ type: "think", content: "", is_end: true }))) return null;

  for (const step of plan.toolSteps) {
    if (!(await send({ type: step.type, payload: step.payload, is_end: step.type === "tool_result" }))) return null;
  }

  if (mode === "stream_error") {
    await send({ code: script?.code ?? 1005, message: script?.message ?? "The model request failed" });
    await end();
    return null;
  }
  if (mode === "system_error") {
    await send({ type: "system", content: script?.message ?? "The model is unavailable, please try again", is_end: true });
    await end();
    return null;
  }

  const answer = mode === "no" ? "no" : (script?.answer ?? plan.answer);
  const pieces = chunkText(answer, chunkSize);
  // A dropped stream ends half-way without a closing message, as a broken connection would.
  const sent = mode === "drop" ? pieces.slice(0, Math.max(1, Math.floor(pieces.length / 2))) : pieces;
  for (const piece of sent) if (!(await send(answerPiece(piece, false)))) return null;
  if (mode === "drop") {
    dropConnection();
    return null;
  }
  if (stream.closed) return null;
  stream.send(answerPiece("", true));
  const exchange = { think, answer, toolTrace: traceOf(plan.toolSteps, plan.fastResponse === true) };
  await sleep(delay, stream.signal);
  await end();
  return exchange;
}
