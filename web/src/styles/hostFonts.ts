import { isLinuxDesktopShell } from "@/platform/environment";

/** An attribute rather than a class: the class list of `html` carries the theme and nothing else here. */
export const FONT_STACK_ATTRIBUTE = "data-font-stack";

/**
 * Marks `html` so that the Linux desktop app draws with the short font stack (see globals.css):
 * before the first render, so no layout ever resolves the long one.
 */
export function applyHostFontStack(): void {
  if (typeof document === "undefined") return;
  const root = document.documentElement;
  if (isLinuxDesktopShell()) root.setAttribute(FONT_STACK_ATTRIBUTE, "linux");
  else root.removeAttribute(FONT_STACK_ATTRIBUTE);
}
