import { pauseStream, type SseStream } from "../../http/sse.js";
import { translate, type TranslationResult } from "../../domain/translations.js";
import { chunkText } from "../answers/index.js";
import type { TranslateScript } from "./scripts.js";

export const DEFAULT_TRANSLATION_DELAY_MS = 20;
/** A long answer still arrives in a few dozen events rather than thousands. */
const MAX_EVENTS = 40;
const MIN_CHUNK = 12;

export type TranslationRequest = Omit<TranslationResult, "text">;

/**
 * Streams one translation as "delta" events, each carrying the whole translation so far, then "done".
 * Resolves with the finished translation once "done" went out; with null when the client left or a
 * script made it fail, because only a finished translation is worth keeping.
 */
export async function streamTranslation(
  stream: SseStream,
  request: TranslationRequest,
  script: TranslateScript | undefined,
  dropConnection: () => void,
): Promise<TranslationResult | null> {
  const text = translate(request.source, request.language);
  const chars = [...text].length;
  const chunkSize = script?.chunkSize ?? Math.max(MIN_CHUNK, Math.ceil(chars / MAX_EVENTS));
  const delay = script?.delayMs ?? DEFAULT_TRANSLATION_DELAY_MS;
  const mode = script?.mode ?? "normal";
  // A stale stream answers for settings the client does not hold.
  const revision = mode === "stale" ? request.revision + 1 : request.revision;
  const result = (sofar: string): TranslationResult => ({ ...request, revision, text: sofar });

  const pieces = chunkText(text, chunkSize);
  const sent = mode === "normal" || mode === "stale" ? pieces : pieces.slice(0, Math.max(1, Math.floor(pieces.length / 2)));
  let sofar = "";
  for (const piece of sent) {
    if (stream.closed) return null;
    sofar += piece;
    stream.send({ translation: result(sofar) }, "delta");
    await pauseStream(delay, stream.signal);
  }
  if (stream.closed) return null;
  if (mode === "error") {
    stream.send({ message: script?.message ?? "translation provider failed" }, "error");
    stream.close();
    return null;
  }
  if (mode === "drop") {
    dropConnection();
    return null;
  }
  stream.send({ translation: result(text) }, "done");
  stream.close();
  return mode === "stale" ? null : result(text);
}
