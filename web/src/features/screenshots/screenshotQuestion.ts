/**
 * The question of a screenshot: one picture (or several) shown in the question list. The picture's
 * address comes from the page itself (a local object URL) or from the service's upload reply, and
 * ends up both in an <img> and in the stored HTML of the question, so it is checked and escaped:
 * only local object URLs, https addresses and the service's own origin are shown.
 */
import { nanoid } from "nanoid";
import { ROLE_CANDIDATE, ROLE_INTERVIEWER, type SessionMessage, type VisionProgressStage } from "@/features/answers";
import { getEndpointConfig } from "@/config/endpoints";

export const SCREENSHOT_ALT_TEXT = "Assessment screenshot";
export const MULTI_IMAGE_QUESTION = "Answer the questions in multiple images";

function originOf(url: string): string | null {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

/** The origins the service serves its uploads from. */
export function serviceImageOrigins(): string[] {
  const { API_BASE_URL, STATIC_BASE_URL } = getEndpointConfig();
  return [originOf(API_BASE_URL), originOf(STATIC_BASE_URL)].filter((origin): origin is string => origin !== null);
}

export function isAllowedImageSource(url: unknown, serviceOrigins: readonly string[] = serviceImageOrigins()): url is string {
  if (typeof url !== "string" || url.trim() === "") return false;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (parsed.protocol === "blob:" || parsed.protocol === "https:") return true;
  return parsed.protocol === "http:" && serviceOrigins.includes(parsed.origin);
}

const ATTRIBUTE_ESCAPES: Record<string, string> = { "&": "&amp;", '"': "&quot;", "'": "&#39;", "<": "&lt;", ">": "&gt;" };

export function escapeAttribute(text: string): string {
  return text.replace(/[&"'<>]/g, (character) => ATTRIBUTE_ESCAPES[character]);
}

/** One img element, or nothing for an address that may not be shown. */
export function screenshotQuestionHtml(url: string, serviceOrigins?: readonly string[]): string {
  if (!isAllowedImageSource(url, serviceOrigins)) return "";
  return `<img src="${escapeAttribute(url)}" alt="${SCREENSHOT_ALT_TEXT}" style="max-width:100%" />`;
}

export function newScreenshotMessageId(): string {
  return nanoid(21);
}

export interface ScreenshotMessageOptions {
  messageId: string;
  imageUrl: string;
  /** A picture collected for a multi-image question shows as a plain entry without an answer. */
  collected: boolean;
  stage: VisionProgressStage;
  now?: number;
}

export function screenshotMessage({ messageId, imageUrl, collected, stage, now = Date.now() }: ScreenshotMessageOptions): SessionMessage {
  const shown = isAllowedImageSource(imageUrl) ? [imageUrl] : [];
  return {
    messageId,
    question: screenshotQuestionHtml(imageUrl),
    images: shown,
    fromVision: true,
    isQuestionEnd: true,
    isAnswerEnd: collected,
    role: collected ? ROLE_CANDIDATE : ROLE_INTERVIEWER,
    created_at: Math.floor(now / 1000),
    visionProgressStage: stage,
  };
}

/** The one question asked about several collected pictures; the pictures are already in the list. */
export function multiImageQuestionMessage(messageId: string, now = Date.now()): SessionMessage {
  return {
    messageId,
    question: MULTI_IMAGE_QUESTION,
    answer: "",
    fromVision: true,
    isQuestionEnd: true,
    isAnswerEnd: false,
    role: ROLE_INTERVIEWER,
    created_at: Math.floor(now / 1000),
    visionProgressStage: "aiThinking",
  };
}
