/**
 * Keeps the reader's place in a newest-first list: when items are inserted above (or grow above)
 * what the user is reading, the container is scrolled by the same amount, so the text under the
 * user's eyes does not move. At the top of the list the list simply follows the newest item.
 */
import { useCallback, useEffect, useLayoutEffect, useRef } from "react";

export const ANCHOR_TOP_THRESHOLD = 16;
export const DEFAULT_SUSPEND_MS = 600;
const SMALLEST_CORRECTION = 0.5;
const RECAPTURE_DELAY_MS = 16;

interface Anchor {
  id: string;
  /** The item's top minus the container's top. */
  offset: number;
  scrollTop: number;
  /** Scroll height minus scroll position. */
  bottomGap: number;
}

export interface ScrollAnchorOptions {
  container: HTMLElement | null;
  getItemElement(id: string): HTMLElement | null | undefined;
  /** Ids in list order. */
  itemIds: string[];
  topThreshold?: number;
  enabled?: boolean;
}

export function useScrollAnchor({
  container,
  getItemElement,
  itemIds,
  topThreshold = ANCHOR_TOP_THRESHOLD,
  enabled = true,
}: ScrollAnchorOptions) {
  const anchor = useRef<Anchor | null>(null);
  const suspendedUntil = useRef(0);
  const suspendTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const frame = useRef<number | null>(null);
  const isFollowingRef = useRef(true);
  const listeners = useRef(new Set<(following: boolean) => void>());
  const latest = useRef({ container, getItemElement, itemIds, topThreshold, enabled });
  latest.current = { container, getItemElement, itemIds, topThreshold, enabled };

  const setFollowing = useCallback((following: boolean) => {
    if (isFollowingRef.current === following) return;
    isFollowingRef.current = following;
    for (const listener of [...listeners.current]) listener(following);
  }, []);

  const isSuspended = () => Date.now() < suspendedUntil.current;

  const anchorOn = (el: HTMLElement, id: string, item: HTMLElement): Anchor => ({
    id,
    offset: item.getBoundingClientRect().top - el.getBoundingClientRect().top,
    scrollTop: el.scrollTop,
    bottomGap: el.scrollHeight - el.scrollTop,
  });

  const capture = useCallback(() => {
    const { container: el, getItemElement: find, itemIds: ids, topThreshold: threshold } = latest.current;
    if (!el) return;
    if (el.scrollTop <= threshold) {
      anchor.current = null;
      setFollowing(true);
      return;
    }
    setFollowing(false);
    const top = el.getBoundingClientRect().top;
    anchor.current = null;
    for (const id of ids) {
      const item = find(id);
      if (item && item.getBoundingClientRect().bottom > top + 1) {
        anchor.current = anchorOn(el, id, item);
        return;
      }
    }
  }, [setFollowing]);

  const restore = useCallback(() => {
    const { container: el, getItemElement: find, enabled: on } = latest.current;
    const current = anchor.current;
    if (!el || !on || !current || isSuspended()) return;
    const scrolled = el.scrollTop - current.scrollTop;
    const item = find(current.id);
    const present = Boolean(item && el.contains(item));
    const drift = present
      ? item!.getBoundingClientRect().top - el.getBoundingClientRect().top - (current.offset - scrolled)
      : el.scrollHeight - el.scrollTop - (current.bottomGap - scrolled);
    if (!Number.isFinite(drift) || Math.abs(drift) < SMALLEST_CORRECTION) return;
    const max = Math.max(0, el.scrollHeight - el.clientHeight);
    el.scrollTop = Math.min(max, Math.max(0, el.scrollTop + drift));
    anchor.current = present ? anchorOn(el, current.id, item!) : null;
  }, []);

  useEffect(() => {
    if (!container || !enabled) return;
    anchor.current = null;
    suspendedUntil.current = 0;
    const previousAnchoring = container.style.getPropertyValue("overflow-anchor");
    // The browser's own scroll anchoring would fight the corrections made here.
    container.style.setProperty("overflow-anchor", "none");

    const onScroll = () => {
      const { topThreshold: threshold } = latest.current;
      if (container.scrollTop <= threshold) {
        anchor.current = null;
        setFollowing(true);
      } else {
        setFollowing(false);
        const current = anchor.current;
        if (current) {
          current.offset -= container.scrollTop - current.scrollTop;
          current.scrollTop = container.scrollTop;
          current.bottomGap = container.scrollHeight - container.scrollTop;
        }
      }
      if (frame.current === null) {
        frame.current = requestAnimationFrame(() => {
          frame.current = null;
          if (!isSuspended()) capture();
        });
      }
    };
    container.addEventListener("scroll", onScroll, { passive: true });
    capture();

    const resize = typeof ResizeObserver === "function" ? new ResizeObserver(() => restore()) : null;
    const observed = new Set<Element>();
    const syncObserved = () => {
      if (!resize) return;
      const children = new Set(Array.from(container.children));
      for (const child of observed) if (!children.has(child)) {
        resize.unobserve(child);
        observed.delete(child);
      }
      for (const child of children) if (!observed.has(child)) {
        resize.observe(child);
        observed.add(child);
      }
    };
    syncObserved();
    const mutations = typeof MutationObserver === "function" ? new MutationObserver(syncObserved) : null;
    mutations?.observe(container, { childList: true });

    return () => {
      container.removeEventListener("scroll", onScroll);
      resize?.disconnect();
      mutations?.disconnect();
      if (frame.current !== null) cancelAnimationFrame(frame.current);
      frame.current = null;
      if (suspendTimer.current !== null) clearTimeout(suspendTimer.current);
      suspendTimer.current = null;
      if (previousAnchoring) container.style.setProperty("overflow-anchor", previousAnchoring);
      else container.style.removeProperty("overflow-anchor");
    };
  }, [container, enabled, capture, restore, setFollowing]);

  // After every render: the list may have changed above the reader.
  useLayoutEffect(() => {
    restore();
  });

  const suspend = useCallback(
    (ms: number = DEFAULT_SUSPEND_MS) => {
      const now = Date.now();
      suspendedUntil.current = Math.max(suspendedUntil.current, now + ms);
      anchor.current = null;
      if (suspendTimer.current !== null) clearTimeout(suspendTimer.current);
      suspendTimer.current = setTimeout(() => {
        suspendTimer.current = null;
        capture();
      }, suspendedUntil.current - now + RECAPTURE_DELAY_MS);
    },
    [capture],
  );

  const subscribeFollowing = useCallback((listener: (following: boolean) => void) => {
    listeners.current.add(listener);
    return () => {
      listeners.current.delete(listener);
    };
  }, []);

  return { suspend, recapture: capture, isFollowingRef, subscribeFollowing };
}
