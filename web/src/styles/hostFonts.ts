import { isLinuxDesktopShell } from "@/platform/environment";
import { hostUiFontFamily } from "@/platform/host";

/** An attribute rather than a class: the class list of `html` carries the theme and nothing else here. */
export const FONT_STACK_ATTRIBUTE = "data-font-stack";
const FONT_PROPERTY = "--app-font-sans";

/** A CSS string holding `text` as it is, whatever quotes, backslashes or line breaks it carries. */
function cssString(text: string): string {
  return `"${text.replace(/[\\"]/g, "\\$&").replace(/[\n\r\f]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `)}"`;
}

/**
 * Marks `html` so that the Linux desktop app draws with the short font stack (see globals.css):
 * before the first render, so no layout ever resolves the long one. When the host names the
 * family the system UI font resolves to, the stack starts with that family by name: the same font,
 * without WebKit resolving the generic for every size and weight on the page.
 */
export function applyHostFontStack(): void {
  if (typeof document === "undefined") return;
  const root = document.documentElement;
  root.style.removeProperty(FONT_PROPERTY);
  if (!isLinuxDesktopShell()) {
    root.removeAttribute(FONT_STACK_ATTRIBUTE);
    return;
  }
  root.setAttribute(FONT_STACK_ATTRIBUTE, "linux");
  const family = hostUiFontFamily();
  if (family) root.style.setProperty(FONT_PROPERTY, `${cssString(family)}, sans-serif, "Noto Color Emoji"`);
}
