import { hostUiFont } from "@/platform/host";
import { isLinuxDesktopShell } from "@/platform/environment";

/** An attribute rather than a class: the class list of `html` carries the theme and nothing else here. */
export const FONT_STACK_ATTRIBUTE = "data-font-stack";

/** The custom property that names the desktop's interface font (globals.css puts it first). */
export const UI_FONT_PROPERTY = "--app-ui-font";

/** A family name as a CSS string, whatever it holds. */
export function cssFamilyName(family: string): string {
  return `"${family.replace(/[\\"]/g, "\\$&").replace(/[\u0000-\u001f\u007f]/g, " ")}"`;
}

/**
 * Marks `html` so that the Linux desktop app draws with the short font stack (see globals.css),
 * led by the interface font the host resolved: before the first render, so no layout ever
 * resolves the long one.
 */
export function applyHostFontStack(): void {
  if (typeof document === "undefined") return;
  const root = document.documentElement;
  const linux = isLinuxDesktopShell();
  if (linux) root.setAttribute(FONT_STACK_ATTRIBUTE, "linux");
  else root.removeAttribute(FONT_STACK_ATTRIBUTE);
  const font = linux ? hostUiFont() : null;
  if (font) root.style.setProperty(UI_FONT_PROPERTY, cssFamilyName(font));
  else root.style.removeProperty(UI_FONT_PROPERTY);
}
