/**
 * Dragging the desktop window by the page's header and sidebar header. Controls, links and
 * anything marked `data-shell-no-drag` keep their own clicks.
 */
import type { MouseEvent as ReactMouseEvent } from "react";
import { startDragging, toggleMaximizeWindow } from "@/platform/window";
import { isWindowsDesktopShell, usesMacDesktopPaths } from "@/platform/environment";

type DragEvent = Pick<ReactMouseEvent, "button" | "defaultPrevented" | "target" | "detail" | "preventDefault">;

const MAC_IGNORED =
  'a[href], button, input, textarea, select, [role="button"], [role="link"], [contenteditable="true"], [data-shell-no-drag]';
const WINDOWS_IGNORED =
  'a, button, input, textarea, select, img, svg, [role="button"], [role="link"], [contenteditable]:not([contenteditable="false"]), [data-shell-no-drag]';

function targetElement(event: DragEvent): Element | null {
  const target = event.target as Node | null;
  if (!target) return null;
  return target.nodeType === Node.ELEMENT_NODE ? (target as Element) : target.parentElement;
}

/** True when this mouse-down should move the window rather than reach the page. */
export function isMacDragStart(event: DragEvent): boolean {
  if (event.button !== 0 || event.defaultPrevented) return false;
  const element = targetElement(event);
  return element !== null && element.closest(MAC_IGNORED) === null;
}

export function isWindowsDragStart(event: DragEvent): boolean {
  if (event.button !== 0 || event.defaultPrevented) return false;
  const element = targetElement(event);
  if (element === null || element.closest(WINDOWS_IGNORED) !== null) return false;
  if ((element as HTMLElement).isContentEditable) return false;
  // A label or heading holding text is there to be read (and selected), not to drag by.
  const ownText = [...element.childNodes]
    .filter((node) => node.nodeType === Node.TEXT_NODE)
    .map((node) => node.textContent ?? "")
    .join("");
  return ownText.trim() === "";
}

export function startMacWindowDrag(event: DragEvent): void {
  if (!usesMacDesktopPaths() || !isMacDragStart(event)) return;
  event.preventDefault();
  startDragging().catch((error: unknown) => console.error("Failed to start macOS window drag:", error));
}

export function startWindowsTitleBarDrag(event: DragEvent): void {
  if (!isWindowsDesktopShell() || !isWindowsDragStart(event)) return;
  event.preventDefault();
  const action = event.detail === 2 ? toggleMaximizeWindow() : startDragging();
  action.catch((error: unknown) => console.error("Unable to drag Windows sidebar header:", error));
}
