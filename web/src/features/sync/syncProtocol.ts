/**
 * The messages of the sync channel between the desktop session (host), the service and viewers,
 * and the small parsers both sides use. Every parser returns null for anything but its own shape,
 * so a frame of the wrong form is ignored rather than half-understood.
 */

/** The service closes with this once the record has ended: reconnecting cannot help. */
export const RECORD_ENDED_CLOSE_CODE = 4001;
/** The service closes with this when another connection took this one's place. */
export const DEVICE_REPLACED_CLOSE_CODE = 4002;
export const NORMAL_CLOSE_CODE = 1000;
export const NORMAL_CLOSE_REASON = "正常关闭";
/** A service error notice with this code: that answer hit the reasoning limit. */
export const OUTPUT_LIMIT_CODE = 1008;
/** How long the desktop keeps one short token before asking for another. */
export const SHORT_TOKEN_CACHE_MS = 110 * 60 * 1000;
export const COMMAND_ID_LIMIT = 100;

export type SyncEndpoint = "host" | "viewer";
export type TerminalReason = "record_ended" | "device_replaced";

/** One frame of the channel, as parsed from its JSON text. */
export interface SyncMessage {
  type?: unknown;
  content?: unknown;
  [field: string]: unknown;
}

export interface RecordEnded {
  event: "record_ended";
  status: number;
}

export interface SyncSystemError {
  code: number;
  message: string;
}

export interface RemoteScreenshotCommand {
  command: "screenshot";
  action: "fullscreen";
  command_id?: unknown;
  [field: string]: unknown;
}

export type ImageCollectionStage = "collecting" | "submitted";

export interface ImageCollection {
  stage: ImageCollectionStage;
  image_urls: string[];
}

export interface SyncCommand {
  command: string;
  action: string;
  payload?: unknown;
  [field: string]: unknown;
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const isNonBlankText = (value: unknown): value is string => typeof value === "string" && value.trim() !== "";

export function parseRecordEnded(value: unknown): RecordEnded | null {
  if (!isPlainObject(value) || value.event !== "record_ended") return null;
  if (typeof value.status !== "number" || !Number.isInteger(value.status)) return null;
  return { event: "record_ended", status: value.status };
}

export function parseSyncSystemError(value: unknown): SyncSystemError | null {
  if (!isPlainObject(value)) return null;
  const { code, message } = value;
  if (typeof code !== "number" || !Number.isInteger(code) || code <= 0 || !isNonBlankText(message)) return null;
  return { code, message: message.trim() };
}

export function parseRemoteScreenshotCommand(message: unknown): RemoteScreenshotCommand | null {
  if (!isPlainObject(message) || message.type !== "command" || !isPlainObject(message.content)) return null;
  const content = message.content;
  if (content.command !== "screenshot" || content.action !== "fullscreen") return null;
  return content as RemoteScreenshotCommand;
}

export function parseImageCollection(value: unknown): ImageCollection | null {
  if (!isPlainObject(value)) return null;
  const { stage, image_urls: urls } = value;
  if (stage !== "collecting" && stage !== "submitted") return null;
  if (!Array.isArray(urls) || urls.length === 0 || !urls.every(isNonBlankText)) return null;
  return { stage, image_urls: [...urls] };
}

/** "collecting" adds the update's pictures, "submitted" takes them away; the order is first-added. */
export function applyImageCollection(current: readonly string[], update: ImageCollection): string[] {
  if (update.stage === "submitted") {
    const sent = new Set(update.image_urls);
    return current.filter((url) => !sent.has(url));
  }
  const next = [...current];
  for (const url of update.image_urls) if (!next.includes(url)) next.push(url);
  return next;
}

/** A command's content: an object with a text `command` and a text `action`. */
export function parseSyncCommand(content: unknown): SyncCommand | null {
  if (!isPlainObject(content) || typeof content.command !== "string" || typeof content.action !== "string") return null;
  return content as SyncCommand;
}

/**
 * Remembers a command id so a command delivered twice runs once. A missing or empty id is always
 * accepted; a known one is refused; beyond the limit the oldest ids are forgotten.
 */
export function rememberCommandId(seen: Set<string>, id: unknown, limit = COMMAND_ID_LIMIT): boolean {
  if (id === undefined || id === null || id === "") return true;
  const key = String(id);
  if (seen.has(key)) return false;
  seen.add(key);
  while (seen.size > limit) {
    const oldest = seen.values().next().value as string;
    seen.delete(oldest);
  }
  return true;
}

/**
 * The service says this connection was replaced in the text of either interface language, since it
 * cannot know which one the receiver reads; the close code that follows says it too.
 */
export function isDeviceReplacedMessage(message: SyncMessage, replacedTexts: readonly string[]): boolean {
  return message.type === "system" && typeof message.content === "string" && replacedTexts.includes(message.content);
}
