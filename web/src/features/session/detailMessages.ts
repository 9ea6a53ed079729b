/** The record's stored items as session messages, and their merge with the live ones. */
import { normalizeToolTrace, type SessionMessage } from "@/features/answers";
import { isAllowedImageSource } from "@/features/screenshots";

export const DETAIL_ID_PREFIX = "detail-";

export interface StoredItem {
  question?: string;
  answer?: string;
  create_time?: number;
  role?: number | string;
  images?: unknown;
  type?: number;
  think?: string;
  tool_trace?: unknown;
}

export interface RecordInfo {
  status?: number;
  type?: number;
  fast_response?: boolean;
  job_desc?: string;
  company?: string;
  position?: string;
  language_name?: string;
  start_time?: number;
  end_time?: number;
  duration?: number;
  question_translation_language?: string;
  answer_translation_language?: string;
  translation_revision?: number;
}

export interface RecordDetail {
  record_id?: number;
  language_code?: string;
  info?: RecordInfo;
  details?: StoredItem[];
  /** Translations kept with the record. */
  translations?: unknown[];
}

/** Items stored in the same second keep apart by how many came before them in that second. */
export function buildDetailKeys(items: readonly StoredItem[]): string[] {
  const seen = new Map<number | undefined, number>();
  return items.map((item) => {
    const count = seen.get(item.create_time) ?? 0;
    seen.set(item.create_time, count + 1);
    return `${DETAIL_ID_PREFIX}${item.create_time ?? 0}-${count}`;
  });
}

/** The service stores roles as words; the cards want the numbers. */
function toRole(role: StoredItem["role"]): number | undefined {
  if (typeof role === "number") return role;
  if (role === "interviewer" || role === "1") return 1;
  if (role === "candidate" || role === "2") return 2;
  return undefined;
}

const HTML_TAG = /<\/?[a-z][^>]*>/i;
const IMG_SRC = /<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/gi;

/** Screenshot questions are stored as HTML around their images; the images are shown through the card's own gallery. */
function storedImages(item: StoredItem, html: boolean): string[] {
  const listed = Array.isArray(item.images) ? item.images.filter((url): url is string => typeof url === "string") : [];
  if (listed.length > 0 || !html) return listed;
  const found: string[] = [];
  for (const match of (item.question ?? "").matchAll(IMG_SRC)) {
    const url = (match[1] ?? match[2] ?? match[3] ?? "").replace(/&amp;/g, "&");
    if (isAllowedImageSource(url)) found.push(url);
  }
  return found;
}

export function storedItemToMessage(item: StoredItem, messageId: string): SessionMessage {
  const trace = normalizeToolTrace(item.tool_trace);
  const questionHtml = HTML_TAG.test(item.question ?? "");
  const rawTrace = item.tool_trace as { fast_response?: unknown } | null | undefined;
  const think = item.think ?? "";
  return {
    messageId,
    question: item.question ?? "",
    answer: item.answer ?? "",
    created_at: item.create_time,
    isQuestionEnd: true,
    isAnswerEnd: true,
    role: toRole(item.role),
    images: storedImages(item, questionHtml),
    questionHtml,
    type: item.type,
    thinkContent: think,
    isThinkEnd: think !== "",
    isThinkExpanded: false,
    toolTrace: trace,
    fastResponse: rawTrace?.fast_response === true,
  };
}

const isDetailMessage = (message: SessionMessage) => message.messageId.startsWith(DETAIL_ID_PREFIX);

/**
 * Rebuilds the stored part of the list: oldest first for a finished record (read as a transcript),
 * newest first while it runs (the live list grows at the top). The page's own messages stay.
 */
export function mergeDetailMessages(
  previous: SessionMessage[],
  items: readonly StoredItem[] | undefined,
  options: { ready: boolean; finished: boolean },
): SessionMessage[] {
  const own = previous.filter((message) => !isDetailMessage(message));
  if (!items || items.length === 0 || options.ready) return own.length === previous.length ? previous : own;
  const expanded = new Map(previous.filter(isDetailMessage).map((m) => [m.messageId, m.isThinkExpanded]));
  const keys = buildDetailKeys(items);
  const stored = items.map((item, i) => {
    const message = storedItemToMessage(item, keys[i]!);
    const wasExpanded = expanded.get(message.messageId);
    return wasExpanded === undefined ? message : { ...message, isThinkExpanded: wasExpanded };
  });
  const ordered = options.finished ? stored : [...stored].reverse();
  return options.finished ? [...ordered, ...own] : [...own, ...ordered];
}

/** At the end of a session every message is closed and the list reads oldest first. */
export function closeAllMessages(messages: SessionMessage[]): SessionMessage[] {
  // The live list is newest first: reversed, equal seconds keep the order they were spoken in.
  return [...messages]
    .reverse()
    .map((message) => ({ ...message, isQuestionEnd: true, isAnswerEnd: true, isThinkEnd: true, pending: false }))
    .sort((a, b) => (a.created_at ?? 0) - (b.created_at ?? 0));
}
