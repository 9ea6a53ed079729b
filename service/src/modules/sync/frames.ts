import type { RawData } from "ws";
import type { FeedFrame } from "../../domain/recordFeed.js";

/** The record has ended: no reconnect will help. */
export const RECORD_ENDED_CLOSE_CODE = 4001;
/** Another connection took this one's place; the client stops for good. */
export const DEVICE_REPLACED_CLOSE_CODE = 4002;
/**
 * Sent before the replaced close. The service does not know the reader's language, so clients know
 * this connection was replaced by the close code and accept this text in either of their languages.
 */
export const DEVICE_REPLACED_TEXT = "A new device has connected. This connection has been closed.";

const MAX_CLIENT_FRAME_BYTES = 64 * 1024;
const MAX_ID_LENGTH = 200;
const MAX_PENDING_TEXT = 20_000;
const MAX_SCROLL_AMOUNT = 100_000;

export type JsonObject = Record<string, unknown>;

export function isObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A client's text frame as a JSON object, or null for binary, oversized or unreadable frames. */
export function readClientFrame(data: RawData, isBinary: boolean): JsonObject | null {
  if (isBinary) return null;
  const buffer = Array.isArray(data) ? Buffer.concat(data) : Buffer.from(data as Buffer);
  if (buffer.length > MAX_CLIENT_FRAME_BYTES) return null;
  try {
    const value: unknown = JSON.parse(buffer.toString("utf8"));
    return isObject(value) ? value : null;
  } catch {
    return null;
  }
}

export const pongFrame = (): FeedFrame => ({ type: "system", content: "pong" });
export const heartbeatFrame = (): FeedFrame => ({ type: "heartbeat" });
export const replacedFrame = (): FeedFrame => ({ type: "system", content: DEVICE_REPLACED_TEXT });
export const recordEndedFrame = (status: number): FeedFrame => ({ type: "lifecycle", content: { event: "record_ended", status } });

function shortText(value: unknown, maxLength: number): value is string {
  return typeof value === "string" && value.length <= maxLength;
}

/**
 * The desktop's pending-question report, rebuilt field by field: viewers receive only these three
 * fields, whatever else the frame carried.
 */
export function pendingFrame(content: unknown): FeedFrame | null {
  if (!isObject(content)) return null;
  const { id, text, canAnswer } = content;
  if (!shortText(id, MAX_ID_LENGTH) || !shortText(text, MAX_PENDING_TEXT) || typeof canAnswer !== "boolean") return null;
  return { type: "interview_pending", content: { id, text, canAnswer } };
}

export function ackFrame(content: unknown): FeedFrame | null {
  if (!isObject(content)) return null;
  const { message_id: messageId, status } = content;
  if (!shortText(messageId, MAX_ID_LENGTH) || messageId === "") return null;
  if (status !== "submitted" && status !== "unavailable") return null;
  return { type: "answer_now_ack", content: { message_id: messageId, status } };
}

// Commands are always built here from checked values; nothing a viewer sent is passed on as it came.

export function answerNowCommand(messageId: string): FeedFrame {
  return { type: "command", content: { command: "answer_now", action: "submit", payload: { message_id: messageId } } };
}

export function screenshotCommand(commandId: string): FeedFrame {
  return { type: "command", content: { command: "screenshot", action: "fullscreen", command_id: commandId } };
}

export interface ScrollPayload {
  target: "content" | "window";
  unit: "px" | "page";
  amount: number;
}

export function scrollCommand(action: "up" | "down", payload: ScrollPayload): FeedFrame {
  return { type: "command", content: { command: "scroll", action, payload: { ...payload } } };
}

/** A scroll command's payload, with the defaults the viewer uses for missing fields; null when a field is wrong. */
export function readScrollPayload(value: unknown): ScrollPayload | null {
  if (value === undefined || value === null) return { target: "content", unit: "px", amount: 200 };
  if (!isObject(value)) return null;
  const target = value.target ?? "content";
  const unit = value.unit ?? "px";
  const amount = value.amount ?? 200;
  if (target !== "content" && target !== "window") return null;
  if (unit !== "px" && unit !== "page") return null;
  if (typeof amount !== "number" || !Number.isFinite(amount) || amount < 0 || amount > MAX_SCROLL_AMOUNT) return null;
  return { target, unit, amount };
}

export { MAX_ID_LENGTH };
