/**
 * The periodic capture as a session starts and stops it: the interval goes to the host clamped the
 * way the stored preference is, so no caller can ask for a rate the setting would never allow.
 */
import { clampAutoScreenshotInterval } from "@/features/window";
import * as screenshot from "@/platform/screenshot";

export function startAutoScreenshotCapture(intervalSeconds: number): Promise<void> {
  return screenshot.startAutoScreenshotCapture(clampAutoScreenshotInterval(intervalSeconds));
}

export function stopAutoScreenshotCapture(): Promise<void> {
  return screenshot.stopAutoScreenshotCapture();
}
