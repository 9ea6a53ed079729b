import type { Clock } from "../../clock.js";
import { teeStream, type SseStream } from "../../http/sse.js";
import { ErrorCode } from "../../http/errors.js";
import type { FeedFrame, RecordFeed } from "../../domain/recordFeed.js";

/** One exchange of a record as its viewers follow it: every piece carries the exchange's id and the time. */
export interface ExchangeRelay {
  /** Names the question-and-answer exchange; the kept item carries the same id. */
  sessionId: string;
  /** The exchange's opening pieces: its question text or its pictures. */
  opening(question: string, images: string[]): void;
  /** The stream the client reads, with every event also passed to the viewers. */
  tee(stream: SseStream): SseStream;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The viewers' form of one answer-stream event, or null for what they do not follow (the end marker,
 * the keep-alive comments). Failures become the channel's error notice with a code.
 */
export function viewerFrame(data: unknown): FeedFrame | null {
  if (!isObject(data)) return null;
  const { type } = data;
  if (type === "think" || type === "answer") {
    const frame: FeedFrame = { type, content: String(data.content ?? ""), is_end: data.is_end === true };
    if (type === "answer") frame.fast_response = data.fast_response === true;
    return frame;
  }
  if (type === "tool_event" || type === "tool_result") {
    return { type, content: data.payload ?? null, is_end: data.is_end === true };
  }
  if (type === "system") {
    const message = typeof data.content === "string" && data.content.trim() !== "" ? data.content : "The answer failed";
    return { type: "system", content: { code: ErrorCode.System, message } };
  }
  if (typeof data.code === "number" && data.code > 0) {
    const message = typeof data.message === "string" && data.message.trim() !== "" ? data.message : "The answer failed";
    return { type: "system", content: { code: data.code, message } };
  }
  return null;
}

export function exchangeRelay(feed: RecordFeed, clock: Clock, recordId: number, sessionId: string): ExchangeRelay {
  const publish = (frame: FeedFrame) =>
    feed.publish(recordId, { ...frame, session_id: sessionId, time: clock.nowSeconds() });
  return {
    sessionId,
    opening(question, images) {
      if (question.trim() !== "") publish({ type: "question", content: question, is_end: true });
      for (const url of images) publish({ type: "image", content: url, is_end: true });
    },
    tee(stream) {
      return teeStream(stream, (data) => {
        const frame = viewerFrame(data);
        if (frame) publish(frame);
      });
    },
  };
}
