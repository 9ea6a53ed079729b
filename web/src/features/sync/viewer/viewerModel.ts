/**
 * What the viewer shows, computed from what it received: the record's history, the live stream
 * chunks grouped into exchanges, and the desktop's pending question on top. Pure functions, so
 * every ordering and merging rule can be checked without a page.
 */
import { mergeToolTrace, normalizeToolTrace, type ToolTrace } from "@/features/answers";
import { describeError } from "@/api/errors";

export const STREAM_CHUNK_TYPES = ["question", "answer", "image", "think", "tool_event", "tool_result"] as const;
export type StreamChunkType = (typeof STREAM_CHUNK_TYPES)[number] | "system";

/** A pending report older than this is no longer shown. */
export const PENDING_STALE_MS = 5000;
/** A pending question equal to the newest item's question within this many seconds is that item. */
export const SAME_QUESTION_WINDOW_S = 30;
export const DEFAULT_GROUP = "default";

export interface StreamChunk {
  id: string;
  type: StreamChunkType;
  /** Text (an address for images), a tool payload for tool chunks, null otherwise. */
  content: unknown;
  isEnd: boolean;
  fastResponse: boolean;
  /** Unix seconds. */
  time: number;
  sessionId?: string;
  outputLimit?: boolean;
}

export interface SessionItem {
  sessionId: string;
  question: string;
  questionComplete: boolean;
  answer: string;
  answerComplete: boolean;
  thinking?: string;
  thinkingComplete?: boolean;
  images?: string[];
  toolTrace?: ToolTrace;
  fastResponse?: boolean;
  outputLimit?: boolean;
  /** Unix seconds. */
  time: number;
  pendingQuestionId?: string;
}

export interface PendingState {
  id: string;
  text: string;
  canAnswer: boolean;
  /** When the last report arrived (ms). */
  reportedAt: number;
  /** When this id was first reported (Unix seconds). */
  firstSeenAt?: number;
}

/** The part of a stored record item the viewer reads. */
export interface StoredItem {
  question?: unknown;
  answer?: unknown;
  create_time?: unknown;
  images?: unknown;
  think?: unknown;
  tool_trace?: unknown;
  session_id?: unknown;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const isStreamType = (type: unknown): type is (typeof STREAM_CHUNK_TYPES)[number] =>
  (STREAM_CHUNK_TYPES as readonly unknown[]).includes(type);

function randomSuffix(): string {
  return Math.random().toString(36).slice(2, 9).padEnd(7, "0");
}

/** Only web addresses are shown as pictures; anything else a message carries is dropped. */
export function isWebImageUrl(value: unknown): value is string {
  if (typeof value !== "string" || value.trim() === "") return false;
  try {
    const { protocol } = new URL(value);
    return protocol === "http:" || protocol === "https:";
  } catch {
    return false;
  }
}

/** A relayed stream message as a chunk, or null when it is not one. */
export function buildStreamChunk(message: Record<string, unknown>, nowMs = Date.now()): StreamChunk | null {
  const { type } = message;
  if (!isStreamType(type)) return null;
  const tool = type === "tool_event" || type === "tool_result";
  const content = tool ? message.content : typeof message.content === "string" ? message.content : null;
  const time = typeof message.time === "number" && Number.isFinite(message.time) ? message.time : Math.floor(nowMs / 1000);
  return {
    id: `${type}-${nowMs}-${randomSuffix()}`,
    type,
    content,
    isEnd: message.is_end === true,
    fastResponse: message.fast_response === true,
    time,
    sessionId: typeof message.session_id === "string" && message.session_id !== "" ? message.session_id : undefined,
  };
}

/**
 * The record's stored items, newest first. An item keeps the exchange id it was streamed under, so
 * the history and the live chunks of one exchange are one item.
 */
export function historyItems(details: unknown): SessionItem[] {
  if (!Array.isArray(details)) return [];
  const sorted = [...(details as StoredItem[])].sort((a, b) => Number(b.create_time ?? 0) - Number(a.create_time ?? 0));
  return sorted.map((item, index) => {
    const time = Number(item.create_time ?? 0);
    const sessionId = typeof item.session_id === "string" && item.session_id !== "" ? item.session_id : `history-${time}-${index}`;
    const result: SessionItem = {
      sessionId,
      question: text(item.question),
      questionComplete: true,
      answer: text(item.answer),
      answerComplete: true,
      time,
    };
    const images = Array.isArray(item.images) ? item.images.filter(isWebImageUrl) : [];
    if (images.length > 0) result.images = images;
    if (typeof item.think === "string" && item.think !== "") {
      result.thinking = item.think;
      result.thinkingComplete = true;
    }
    if (item.tool_trace !== null && item.tool_trace !== undefined) {
      result.toolTrace = normalizeToolTrace(item.tool_trace);
      result.fastResponse = (item.tool_trace as { fast_response?: unknown }).fast_response === true;
    }
    return result;
  });
}

/** The live chunks as items, one per exchange. */
export function aggregateChunks(chunks: readonly StreamChunk[]): SessionItem[] {
  const groups = new Map<string, StreamChunk[]>();
  for (const chunk of chunks) {
    const key = chunk.sessionId ?? DEFAULT_GROUP;
    const group = groups.get(key);
    if (group) group.push(chunk);
    else groups.set(key, [chunk]);
  }
  const items: SessionItem[] = [];
  for (const [sessionId, group] of groups) {
    const ordered = [...group].sort((a, b) => a.time - b.time);
    const of = (type: StreamChunkType) => ordered.filter((c) => c.type === type);
    const joined = (type: StreamChunkType) => of(type).map((c) => text(c.content)).join("");
    const outputLimit = ordered.some((c) => c.outputLimit === true);
    const item: SessionItem = {
      sessionId,
      question: joined("question"),
      questionComplete: of("question").some((c) => c.isEnd),
      answer: joined("answer"),
      answerComplete: of("answer").some((c) => c.isEnd) || outputLimit,
      time: ordered[0]?.time ?? 0,
    };
    const images = of("image").map((c) => c.content).filter(isWebImageUrl);
    if (images.length > 0) item.images = images;
    const thinks = of("think");
    if (thinks.length > 0) {
      item.thinking = joined("think");
      item.thinkingComplete = thinks.some((c) => c.isEnd) || outputLimit;
    }
    let trace: ToolTrace | undefined;
    for (const chunk of ordered) if (chunk.type === "tool_event" || chunk.type === "tool_result") trace = mergeToolTrace(trace, chunk.content);
    if (trace) item.toolTrace = trace;
    if (of("answer").some((c) => c.fastResponse)) item.fastResponse = true;
    if (outputLimit) item.outputLimit = true;
    items.push(item);
  }
  return items;
}

/**
 * History and live items, newest first. An exchange the history already holds is shown from the
 * history, which has it whole; live chunks of it are only the part this page happened to receive.
 */
export function mergeItems(history: readonly SessionItem[], live: readonly SessionItem[]): SessionItem[] {
  const stored = new Set(history.map((item) => item.sessionId));
  return [...history, ...live.filter((item) => !stored.has(item.sessionId))].sort((a, b) => b.time - a.time);
}

/** The list with the desktop's pending question on top, or marked on the newest item when it is that question. */
export function withPendingItem(items: readonly SessionItem[], pending: PendingState | null, nowMs: number): SessionItem[] {
  if (!pending || pending.text === "") return [...items];
  const reportSeconds = pending.reportedAt / 1000;
  const newest = items[0];
  if (newest && newest.question === pending.text && Math.abs(reportSeconds - newest.time) < SAME_QUESTION_WINDOW_S) {
    return [{ ...newest, pendingQuestionId: pending.id }, ...items.slice(1)];
  }
  const time = pending.firstSeenAt ?? Math.floor(nowMs / 1000);
  return [
    {
      sessionId: `pending-${pending.id}`,
      pendingQuestionId: pending.id,
      question: pending.text,
      questionComplete: false,
      answer: "",
      answerComplete: false,
      time,
    },
    ...items,
  ];
}

export function isPendingFresh(pending: PendingState | null, nowMs: number): boolean {
  return pending !== null && nowMs - pending.reportedAt <= PENDING_STALE_MS;
}

/**
 * The exchange an output-limit notice belongs to: its own id when it names one; otherwise the one
 * exchange that is reasoning without an answer yet, and none when that is not a single one.
 */
export function findOutputLimitSession(chunks: readonly StreamChunk[], sessionId: unknown): string | null {
  if (typeof sessionId === "string" && sessionId.trim() !== "") return sessionId;
  const groups = new Map<string, StreamChunk[]>();
  for (const chunk of chunks) {
    if (!chunk.sessionId) continue;
    groups.set(chunk.sessionId, [...(groups.get(chunk.sessionId) ?? []), chunk]);
  }
  const thinking = [...groups].filter(([, group]) => {
    const nonBlank = (c: StreamChunk) => text(c.content).trim() !== "";
    return (
      group.some((c) => c.type === "think" && nonBlank(c)) &&
      !group.some((c) => c.type === "answer" && nonBlank(c)) &&
      !group.some((c) => c.type === "answer" && c.isEnd) &&
      !group.some((c) => c.outputLimit)
    );
  });
  return thinking.length === 1 ? thinking[0]![0] : null;
}

export interface SyncErrorBanner {
  code: number;
  title: string;
  reason?: string;
  suggestion?: string;
}

/** The catalogue's texts for a service code, or the service's own message when the code is unknown. */
export function toSyncErrorBanner({ code, message }: { code: number; message: string }): SyncErrorBanner {
  const described = describeError({ code });
  if (described.code === code) return { code, title: described.title, reason: described.reason, suggestion: described.suggestion };
  return { code, title: message };
}

export const OUTLINE_LIMIT = 45;
export const OUTLINE_LIMIT_COMPACT = 28;
export const OUTLINE_LIMIT_PHONE_OPEN = 100;

/**
 * One outline entry's label. Texts that open with no Latin letters (Chinese, numbers) are dense, so
 * fewer of their characters fit.
 */
export function formatOutlineLabel(
  question: string,
  compact: boolean,
  images: readonly string[] | undefined,
  phoneOutlineOpen = false,
): string {
  if (images && images.length > 0) return `Image message (${images.length})`;
  const trimmed = question.trim();
  if (trimmed === "") return "No content";
  const chars = [...trimmed];
  if (phoneOutlineOpen) return chars.length > OUTLINE_LIMIT_PHONE_OPEN ? `${chars.slice(0, OUTLINE_LIMIT_PHONE_OPEN).join("")}...` : trimmed;
  let limit = compact ? OUTLINE_LIMIT_COMPACT : OUTLINE_LIMIT;
  if (!/[A-Za-z_]/.test(chars.slice(0, 10).join(""))) limit = Math.floor(limit * 0.7);
  return chars.length > limit ? `${chars.slice(0, limit).join("")}...` : trimmed;
}
