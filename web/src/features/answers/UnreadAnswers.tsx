import { useCallback, useEffect, useRef, useState, type MutableRefObject } from "react";
import { ArrowUp } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { mergeClassNames } from "@/lib/utils";

export const BACK_TO_LATEST_SUSPEND_MS = 1000;

export interface UnreadCountOptions {
  messageCount: number;
  sessionFinished: boolean;
  isFollowingRef: MutableRefObject<boolean>;
  subscribeFollowing(listener: (following: boolean) => void): () => void;
}

/** Counts questions added above while the reader is further down the list. */
export function useUnreadAnswerCount({ messageCount, sessionFinished, isFollowingRef, subscribeFollowing }: UnreadCountOptions) {
  const [unread, setUnread] = useState(0);
  const previousCount = useRef(messageCount);

  useEffect(() => {
    const before = previousCount.current;
    previousCount.current = messageCount;
    if (sessionFinished || messageCount < before) setUnread(0);
    else if (messageCount > before && !isFollowingRef.current) setUnread((count) => count + messageCount - before);
  }, [messageCount, sessionFinished, isFollowingRef]);

  useEffect(
    () =>
      subscribeFollowing((following) => {
        if (following) setUnread(0);
      }),
    [subscribeFollowing],
  );

  const reset = useCallback(() => setUnread(0), []);
  return { unread, reset };
}

export interface BackToLatestButtonProps {
  count: number;
  container: HTMLElement | null;
  suspend(ms?: number): void;
  onReset(): void;
  className?: string;
}

export function BackToLatestButton({ count, container, suspend, onReset, className }: BackToLatestButtonProps) {
  const { t } = useTranslation();
  if (count <= 0) return null;
  return (
    <Button
      type="button"
      size="sm"
      className={mergeClassNames("gap-1 rounded-full shadow-lg", className)}
      data-testid="back-to-latest"
      onClick={() => {
        onReset();
        suspend(BACK_TO_LATEST_SUSPEND_MS);
        container?.scrollTo({ top: 0, behavior: "smooth" });
      }}
    >
      <ArrowUp className="h-4 w-4" aria-hidden="true" />
      {t("interview.detail.backToLatest", { count })}
    </Button>
  );
}
