/** Scrolling the viewer as the desktop user scrolled: the content list first, the page otherwise. */
import { isPlainObject, type SyncCommand } from "../syncProtocol";

const SCROLLING_OVERFLOW = new Set(["auto", "scroll", "overlay"]);
export const DEFAULT_SCROLL_AMOUNT = 200;
const PAGE_FRACTION = 0.8;

export interface ScrollRequest {
  action: "up" | "down";
  target: string;
  distance: number;
}

/** The command's direction and distance in pixels (at least one), or null for anything but a scroll. */
export function readScrollCommand(command: SyncCommand | null, windowHeight: number): ScrollRequest | null {
  if (!command || command.command !== "scroll" || (command.action !== "up" && command.action !== "down")) return null;
  const payload = isPlainObject(command.payload) ? command.payload : {};
  const unit = typeof payload.unit === "string" ? payload.unit : "px";
  const amount = typeof payload.amount === "number" && Number.isFinite(payload.amount) ? payload.amount : DEFAULT_SCROLL_AMOUNT;
  const target = typeof payload.target === "string" ? payload.target : "content";
  const raw = unit === "page" ? windowHeight * amount * PAGE_FRACTION : amount;
  const size = Math.max(1, Math.abs(raw));
  return { action: command.action, target, distance: command.action === "up" ? -size : size };
}

/** The element and its ancestors that scroll vertically, then the document's own scrollers, once each. */
export function getScrollableAncestors(element: Element | null, doc: Document = document): Element[] {
  const found: Element[] = [];
  const add = (candidate: Element | null | undefined) => {
    if (candidate && !found.includes(candidate)) found.push(candidate);
  };
  for (let node: Element | null = element; node; node = node.parentElement) {
    const view = node.ownerDocument.defaultView;
    const overflowY = view ? view.getComputedStyle(node).overflowY : "";
    if (SCROLLING_OVERFLOW.has(overflowY)) add(node);
  }
  add(doc.scrollingElement);
  add(doc.documentElement);
  add(doc.body);
  return found;
}

/** Moves an element's scroll position within its range; true when it moved. */
export function scrollElementBy(element: Element, delta: number): boolean {
  const max = Math.max(0, element.scrollHeight - element.clientHeight);
  const next = Math.min(max, Math.max(0, element.scrollTop + delta));
  if (next === element.scrollTop) return false;
  element.scrollTop = next;
  return true;
}

export function scrollDocumentBy(delta: number, doc: Document = document): void {
  for (const candidate of [doc.scrollingElement, doc.documentElement, doc.body]) {
    if (candidate && scrollElementBy(candidate, delta)) return;
  }
  doc.defaultView?.scrollBy(0, delta);
}

/** Scrolls the content (or, for the target "window", the page) by the request's distance. */
export function applyScroll(request: ScrollRequest, container: Element | null, doc: Document = document): void {
  if (request.target === "window") {
    scrollDocumentBy(request.distance, doc);
    return;
  }
  for (const candidate of getScrollableAncestors(container, doc)) {
    if (scrollElementBy(candidate, request.distance)) return;
  }
  scrollDocumentBy(request.distance, doc);
}
