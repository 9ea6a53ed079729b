import DOMPurify from "dompurify";

const ALLOWED_TAGS = ["b", "i", "em", "strong", "br", "p", "ul", "ol", "li", "code", "pre", "span"];

/** Keeps simple formatting only: no attributes at all, so no handlers, links, styles or sources. */
export function sanitizeQuestionHtml(html: string): string {
  return DOMPurify.sanitize(html, {
    ALLOWED_TAGS,
    ALLOWED_ATTR: [],
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
  });
}
