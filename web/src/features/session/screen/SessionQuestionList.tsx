import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type ReactNode } from "react";
import {
  BackToLatestButton,
  StoredQaMessageCard,
  useItemElements,
  useScrollAnchor,
  useUnreadAnswerCount,
  type MessageShell,
  type QaMessageCardProps,
  type SessionMessage,
} from "@/features/answers";

const SMOOTH_SCROLL_MS = 180;

/**
 * Scrolls by steps on animation frames rather than with the engine's smooth scrolling, which the
 * desktop host's web view may leave out; every step lands, so each press moves the list once.
 */
const scrollTargets = new WeakMap<HTMLElement, { end: number; frame: number }>();

function smoothScrollTo(element: HTMLElement, target: number): void {
  const running = scrollTargets.get(element);
  if (running) cancelAnimationFrame(running.frame);
  const start = element.scrollTop;
  const end = Math.max(0, Math.min(target, element.scrollHeight - element.clientHeight));
  const began = performance.now();
  const step = (now: number) => {
    const t = Math.min(1, (now - began) / SMOOTH_SCROLL_MS);
    element.scrollTop = start + (end - start) * (1 - (1 - t) * (1 - t));
    if (t < 1) scrollTargets.set(element, { end, frame: requestAnimationFrame(step) });
    else scrollTargets.delete(element);
  };
  scrollTargets.set(element, { end, frame: requestAnimationFrame(step) });
}

/** Where the list is headed: a press during a running scroll adds to its destination. */
function scrollDestination(element: HTMLElement): number {
  return scrollTargets.get(element)?.end ?? element.scrollTop;
}

/** How long the anchor keeps still while the list scrolls to a chosen question. */
export const OUTLINE_SCROLL_SUSPEND_MS = 1000;

export interface SessionQuestionListHandle {
  /** Scrolls a card to the top of the list. */
  scrollToMessage(messageId: string): void;
  /** Scrolls by a step (the shortcuts), the anchor held still meanwhile. */
  scrollBy(top: number): void;
}

type CardProps = Omit<QaMessageCardProps, keyof SessionMessage>;

export interface SessionQuestionListProps {
  /** The texts of the cards come from the page's message store when there is one. */
  messages: readonly MessageShell[];
  sessionFinished: boolean;
  /** Shown instead of cards while there are none. */
  empty: ReactNode;
  /** What every card gets besides its message. */
  cardProps(message: MessageShell): CardProps;
  /** The question nearest the list's top changed. */
  onHighlight?(messageId: string | null): void;
  className?: string;
}

/** The cards of the session, newest first while it runs, with the reader's place kept as answers grow. */
export const SessionQuestionList = forwardRef<SessionQuestionListHandle, SessionQuestionListProps>(function SessionQuestionList(
  { messages, sessionFinished, empty, cardProps, onHighlight, className },
  ref,
) {
  const [container, setContainer] = useState<HTMLDivElement | null>(null);
  const { elements: cards, refFor, getElement: getItemElement } = useItemElements();
  const itemIds = useMemo(() => messages.map((m) => m.messageId), [messages]);
  const anchor = useScrollAnchor({ container, getItemElement, itemIds });
  const { unread, reset } = useUnreadAnswerCount({
    messageCount: messages.length,
    sessionFinished,
    isFollowingRef: anchor.isFollowingRef,
    subscribeFollowing: anchor.subscribeFollowing,
  });

  const highlight = useRef(onHighlight);
  highlight.current = onHighlight;
  const idsRef = useRef(itemIds);
  idsRef.current = itemIds;
  const findHighlighted = useCallback(() => {
    if (!container) return;
    const top = container.getBoundingClientRect().top;
    let best: string | null = null;
    let bestDistance = Infinity;
    for (const id of idsRef.current) {
      const element = cards.current.get(id);
      if (!element) continue;
      const rect = element.getBoundingClientRect();
      // A card whose top scrolled past still counts while most of it is in view.
      const distance = rect.bottom <= top ? Infinity : Math.abs(rect.top - top);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = id;
      }
    }
    highlight.current?.(best);
  }, [container]);

  useEffect(() => {
    if (!container) return;
    let frame: number | null = null;
    const onScroll = () => {
      if (frame !== null) return;
      frame = requestAnimationFrame(() => {
        frame = null;
        findHighlighted();
      });
    };
    container.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      container.removeEventListener("scroll", onScroll);
      if (frame !== null) cancelAnimationFrame(frame);
    };
  }, [container, findHighlighted]);
  useEffect(() => findHighlighted(), [itemIds, findHighlighted]);

  useImperativeHandle(
    ref,
    () => ({
      scrollToMessage(messageId) {
        const element = cards.current.get(messageId);
        if (!container || !element) return;
        anchor.suspend(OUTLINE_SCROLL_SUSPEND_MS);
        const offset = element.getBoundingClientRect().top - container.getBoundingClientRect().top;
        smoothScrollTo(container, container.scrollTop + offset);
        highlight.current?.(messageId);
      },
      scrollBy(top) {
        anchor.suspend();
        if (container) smoothScrollTo(container, scrollDestination(container) + top);
        else window.scrollBy({ top, behavior: "smooth" });
      },
    }),
    [container, anchor],
  );

  return (
    <div className={`relative min-h-0 flex-1 ${className ?? ""}`}>
      <div ref={setContainer} className="h-full space-y-3 overflow-y-auto pr-1" data-testid="message-list">
        {messages.length === 0
          ? empty
          : messages.map((message) => (
              <StoredQaMessageCard key={message.messageId} ref={refFor(message.messageId)} {...message} {...cardProps(message)} />
            ))}
      </div>
      <div className="pointer-events-none absolute inset-x-0 bottom-3 flex justify-center">
        <BackToLatestButton className="pointer-events-auto" count={unread} container={container} suspend={anchor.suspend} onReset={reset} />
      </div>
    </div>
  );
});
