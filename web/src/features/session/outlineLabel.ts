/** The short text that stands for a question in the outline. */
import type { SessionMessage } from "@/features/answers";

export const OUTLINE_LABEL_CLOSED = 28;
export const OUTLINE_LABEL_OPEN = 45;
export const OUTLINE_LABEL_NARROW = 100;
/** Digits and signs take more width than letters, so such labels get less room. */
const NO_LETTER_FACTOR = 0.7;
const LETTER = /\p{L}/u;

export interface OutlineLabelOptions {
  outlineOpen: boolean;
  narrow: boolean;
}

/** The question as plain text: stored questions may be HTML. */
export function questionPlainText(question: string | undefined): string {
  if (!question) return "";
  return question
    .replace(/<[^>]*>/g, " ")
    .replace(/&nbsp;/g, " ")
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, "&")
    .replace(/\s+/g, " ")
    .trim();
}

export function outlineLabel(message: Pick<SessionMessage, "question" | "images">, options: OutlineLabelOptions): string {
  const images = Array.isArray(message.images) ? message.images.length : 0;
  if (images > 0) return `Image message (${images})`;
  const text = questionPlainText(message.question);
  if (!text) return "No content";
  const chars = Array.from(text);
  if (options.narrow && options.outlineOpen) {
    return chars.length > OUTLINE_LABEL_NARROW ? `${chars.slice(0, OUTLINE_LABEL_NARROW).join("")}...` : text;
  }
  let limit = options.outlineOpen ? OUTLINE_LABEL_OPEN : OUTLINE_LABEL_CLOSED;
  if (!LETTER.test(chars.slice(0, 10).join(""))) limit = Math.floor(limit * NO_LETTER_FACTOR);
  return chars.length > limit ? `${chars.slice(0, limit).join("")}...` : text;
}
