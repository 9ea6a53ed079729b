import type { CSSProperties } from "react";

/** Distance between the trigger and the popup, and the popup's margin to the viewport edges. */
export const POPUP_OFFSET_PX = 8;
export const POPUP_BOTTOM_MARGIN_PX = 16;
export const POPUP_MAX_HEIGHT_PX = 512;
export const SEARCH_FOCUS_DELAY_MS = 100;

/** min(32 rem, viewport − 1 rem); from 640 px min(40 rem, viewport − 2 rem). */
export const POPUP_WIDTH_CLASS_NAME = "w-[min(32rem,calc(100vw-1rem))] sm:w-[min(40rem,calc(100vw-2rem))]";

/** The space below the trigger less the margin, capped; 0 when nothing is left. */
export function popupHeight(triggerBottom: number, windowHeight: number): number {
  return Math.max(0, Math.min(POPUP_MAX_HEIGHT_PX, windowHeight - triggerBottom - POPUP_BOTTOM_MARGIN_PX));
}

/** An unmeasured or zero height sets nothing, so the popup keeps its natural height. */
export function popupHeightStyle(height: number | null): CSSProperties {
  return height ? { height } : {};
}
