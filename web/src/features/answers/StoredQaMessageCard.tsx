import { forwardRef, memo } from "react";
import { useStoredMessage } from "./messageStore";
import { QaMessageCard, type QaMessageCardProps } from "./QaMessageCard";

/**
 * A card whose streamed texts come from the page's message store (the rest from its props), so an
 * answer batch renders this card alone. Without a store it shows the texts of its props.
 */
export const StoredQaMessageCard = memo(
  forwardRef<HTMLDivElement, QaMessageCardProps>(function StoredQaMessageCard(props, ref) {
    const stored = useStoredMessage(props.messageId);
    if (!stored) return <QaMessageCard ref={ref} {...props} />;
    return <QaMessageCard ref={ref} {...props} answer={stored.answer} thinkContent={stored.thinkContent} />;
  }),
);
StoredQaMessageCard.displayName = "StoredQaMessageCard";
