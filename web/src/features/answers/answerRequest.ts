/**
 * The answer request: one POST to /copilot/question read as server-sent events. The stream library
 * retries on its own by default; every handler here ends the request instead, so a failure always
 * reaches the screen and nothing is asked twice behind the user's back.
 */
import { fetchEventSource } from "@microsoft/fetch-event-source";
import { buildAuthHeaders } from "@/api/client";
import { CopilotMode, QuestionSource } from "@/api/enums";
import { getEndpointConfig } from "@/config/endpoints";

export const ANSWER_STREAM_PATH = "/copilot/question";

export interface AnswerRequestBody {
  question: string;
  question_source: number;
  record_id: number | string;
  copilot_mode: number;
  enable_web_search: boolean;
  enable_calculator: boolean;
}

export interface AnswerRequestInput {
  question: string;
  /** The session's audio mode; typed questions carry it too. */
  mediaSource?: number;
  recordId: number | string;
  copilotMode?: number;
  enableWebSearch?: boolean;
  enableCalculator?: boolean;
}

export function buildAnswerRequestBody(input: AnswerRequestInput): AnswerRequestBody {
  return {
    question: input.question,
    question_source: input.mediaSource ?? QuestionSource.QuestionSourceSystemVolume,
    record_id: input.recordId,
    copilot_mode: input.copilotMode ?? CopilotMode.CopilotModeVerbose,
    enable_web_search: input.enableWebSearch === true,
    enable_calculator: input.enableCalculator === true,
  };
}

export interface AnswerStreamOptions {
  body: AnswerRequestBody;
  signal: AbortSignal;
  /** Sees the reply before any message; throwing ends the request with that error. */
  onOpen(response: Response): Promise<void>;
  /** One event's data text. */
  onMessage(data: string): void;
}

/**
 * Resolves when the stream ends or is aborted; rejects on a transport error or when onOpen throws.
 * Never retries.
 */
export function postAnswerStream({ body, signal, onOpen, onMessage }: AnswerStreamOptions): Promise<void> {
  return fetchEventSource(`${getEndpointConfig().API_BASE_URL}${ANSWER_STREAM_PATH}`, {
    method: "POST",
    // No Content-Type of our own: the service reads the text body as JSON either way.
    headers: { ...buildAuthHeaders(), Accept: "text/event-stream" },
    body: JSON.stringify(body),
    credentials: "include",
    signal,
    // A session runs while the window is hidden behind the meeting; the answer must keep coming.
    openWhenHidden: true,
    fetch: (input, init) => globalThis.fetch(input, init),
    onopen: onOpen,
    onmessage: (event) => onMessage(event.data),
    onerror: (error) => {
      throw error;
    },
  });
}

export function isEventStream(response: Response): boolean {
  return (response.headers.get("content-type") ?? "").includes("text/event-stream");
}

/** Reads a non-stream reply as JSON without consuming the body the stream reader still needs. */
export async function readJsonReply(response: Response): Promise<{ ok: true; data: unknown } | { ok: false }> {
  try {
    return { ok: true, data: await response.clone().json() };
  } catch {
    return { ok: false };
  }
}
