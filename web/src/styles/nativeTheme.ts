import { setNativeWindowTheme } from "@/platform/window";
import type { AppTheme } from "./theme";

/** Pushes the page theme to the native window frame; a no-op outside the desktop host. */
export function pushNativeWindowTheme(theme: AppTheme): Promise<void> {
  return Promise.resolve().then(() => setNativeWindowTheme(theme));
}
