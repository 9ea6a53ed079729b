import { isLinuxDesktopShell } from "@/platform/environment";

export const LINUX_FONTS_CLASS = "shell-linux-fonts";

/**
 * Marks `html` so that the Linux desktop app draws with the short font stack (see globals.css):
 * before the first render, so no layout ever resolves the long one.
 */
export function applyHostFontStack(): void {
  if (typeof document === "undefined") return;
  document.documentElement.classList.toggle(LINUX_FONTS_CLASS, isLinuxDesktopShell());
}
