/**
 * One translation request: a POST to /copilot/translate read as server-sent events. Each "delta"
 * carries the whole translation so far, "done" the finished one. Results are checked against the
 * request, so a translation made for other settings never reaches the screen.
 */
import { buildAuthHeaders } from "@/api/client";
import { getEndpointConfig } from "@/config/endpoints";
import { isTranslationResult, toTranslationResult, type TranslationKind, type TranslationResult } from "./translationResult";

export const TRANSLATION_STREAM_PATH = "/copilot/translate";
/** More than this many characters without a frame end means the stream is not one we can read. */
export const MAX_UNFRAMED_CHARS = 1_048_576;

export const TranslationFailure = {
  unavailable: "translation unavailable",
  failed: "translation failed",
  invalid: "invalid translation result",
  tooLarge: "translation frame too large",
  interrupted: "translation stream interrupted",
  stale: "stale translation result",
} as const;

export class TranslationStreamError extends Error {
  /** The HTTP status of a refused request. */
  readonly status?: number;

  constructor(message: string, status?: number) {
    super(message);
    this.name = "TranslationStreamError";
    this.status = status;
  }
}

/** A result made under other settings than the request's; `revision` is the one it named. */
export class StaleTranslationError extends TranslationStreamError {
  readonly revision?: number;

  constructor(revision?: number) {
    super(TranslationFailure.stale);
    this.name = "StaleTranslationError";
    this.revision = revision;
  }
}

export interface TranslationRequest {
  record_id: number;
  kind: TranslationKind;
  source: string;
  translation_revision: number;
}

export type TranslationResultCallback = (result: TranslationResult) => void;

function abortError(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException("The operation was aborted.", "AbortError");
}

interface Frame {
  event: string;
  data: string;
}

function parseFrame(frame: string): Frame | null {
  let event: string | undefined;
  const data: string[] = [];
  for (const line of frame.split("\n")) {
    if (event === undefined && line.startsWith("event:")) event = line.slice(6).trim();
    else if (line.startsWith("data:")) data.push(line.slice(5).replace(/^\s+/, ""));
  }
  if (data.length === 0) return null;
  return { event: event ?? "", data: data.join("\n") };
}

/** Applies one frame; true once the translation is done. */
function applyFrame({ event, data }: Frame, onResult: TranslationResultCallback): boolean {
  if (event !== "error" && event !== "delta" && event !== "done") return false;
  let parsed: unknown;
  try {
    parsed = JSON.parse(data);
  } catch {
    throw new TranslationStreamError(event === "error" ? TranslationFailure.failed : TranslationFailure.invalid);
  }
  const body = (parsed ?? {}) as { message?: unknown; translation?: unknown };
  if (event === "error") {
    throw new TranslationStreamError(typeof body.message === "string" && body.message !== "" ? body.message : TranslationFailure.failed);
  }
  if (!isTranslationResult(body.translation)) throw new TranslationStreamError(TranslationFailure.invalid);
  onResult({ ...toTranslationResult(body.translation), complete: event === "done" });
  return event === "done";
}

/** Reads the stream until "done"; rejects with a TranslationStreamError, or the abort reason. */
export async function readTranslationEvents(response: Response, onResult: TranslationResultCallback, signal?: AbortSignal): Promise<void> {
  const contentType = response.headers.get("content-type") ?? "";
  if (!response.ok || !contentType.includes("text/event-stream") || !response.body) {
    await response.body?.cancel().catch(() => undefined);
    throw new TranslationStreamError(TranslationFailure.unavailable, response.status);
  }
  const reader = response.body.getReader();
  const decoder = new TextDecoder("utf-8");
  const cancel = () => void reader.cancel().catch(() => undefined);
  signal?.addEventListener("abort", cancel, { once: true });
  let buffer = "";
  try {
    if (signal?.aborted) throw abortError(signal);
    for (;;) {
      const { value, done } = await reader.read();
      if (signal?.aborted) throw abortError(signal);
      let text = done ? decoder.decode() : decoder.decode(value, { stream: true });
      // A CR at the end of a read may be the first half of a CR LF.
      if (buffer.endsWith("\r")) {
        buffer = buffer.slice(0, -1);
        text = `\r${text}`;
      }
      buffer += text.replace(/\r\n/g, "\n");
      let end = buffer.indexOf("\n\n");
      while (end >= 0) {
        const frame = parseFrame(buffer.slice(0, end));
        buffer = buffer.slice(end + 2);
        if (frame && applyFrame(frame, onResult)) return;
        end = buffer.indexOf("\n\n");
      }
      if (buffer.length > MAX_UNFRAMED_CHARS) throw new TranslationStreamError(TranslationFailure.tooLarge);
      if (done) throw new TranslationStreamError(TranslationFailure.interrupted);
    }
  } finally {
    signal?.removeEventListener("abort", cancel);
    cancel();
    reader.releaseLock();
  }
}

function matchesRequest(result: TranslationResult, request: TranslationRequest): boolean {
  return result.record_id === request.record_id && result.kind === request.kind && result.source === request.source;
}

/** Streams one translation; every result must answer this request under its revision. */
export async function streamTranslation(
  request: TranslationRequest,
  signal: AbortSignal,
  onResult: TranslationResultCallback,
  fetchImpl: typeof fetch = (input, init) => globalThis.fetch(input, init),
): Promise<void> {
  const response = await fetchImpl(`${getEndpointConfig().API_BASE_URL}${TRANSLATION_STREAM_PATH}`, {
    method: "POST",
    credentials: "include",
    headers: { ...buildAuthHeaders(), "Content-Type": "application/json", Accept: "text/event-stream" },
    body: JSON.stringify(request),
    signal,
  });
  await readTranslationEvents(
    response,
    (result) => {
      if (!matchesRequest(result, request)) throw new StaleTranslationError();
      if (result.revision !== request.translation_revision) throw new StaleTranslationError(result.revision);
      onResult(result);
    },
    signal,
  );
}
