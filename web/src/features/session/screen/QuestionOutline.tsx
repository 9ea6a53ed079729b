import { memo, useCallback, useRef } from "react";
import { useTranslation } from "react-i18next";
import { ListOrdered, X } from "lucide-react";
import type { MessageShell } from "@/features/answers";
import { mergeClassNames } from "@/lib/utils";
import { outlineLabel } from "../outlineLabel";

export interface QuestionOutlineProps {
  messages: readonly MessageShell[];
  isInterview: boolean;
  /** Finished records list the oldest first; live ones the newest first, as the list does. */
  open: boolean;
  narrow: boolean;
  highlightedId: string | null;
  onOpenChange(open: boolean): void;
  onSelect(messageId: string): void;
  className?: string;
}

interface OutlineEntryProps {
  messageId: string;
  index: number;
  label: string;
  highlighted: boolean;
  onSelect(messageId: string): void;
}

// An answer streaming into the list changes the messages many times a second; an entry only
// renders again when what it shows changes.
const OutlineEntry = memo(function OutlineEntry({ messageId, index, label, highlighted, onSelect }: OutlineEntryProps) {
  return (
    <li>
      <button
        type="button"
        onClick={() => onSelect(messageId)}
        data-testid="outline-entry"
        data-message-id={messageId}
        aria-current={highlighted ? "true" : undefined}
        className={mergeClassNames(
          "flex w-full gap-2 rounded px-2 py-1.5 text-left text-xs hover:bg-muted",
          highlighted && "bg-primary/10 font-medium text-primary",
        )}
      >
        <span className="shrink-0 tabular-nums text-muted-foreground">{index + 1}.</span>
        <span className="min-w-0 break-words">{label}</span>
      </button>
    </li>
  );
});

/** One short entry per question; choosing one brings its card to the top of the list. */
export function QuestionOutline({ messages, isInterview, open, narrow, highlightedId, onOpenChange, onSelect, className }: QuestionOutlineProps) {
  const { t } = useTranslation();
  const latestSelect = useRef(onSelect);
  latestSelect.current = onSelect;
  const select = useCallback((messageId: string) => latestSelect.current(messageId), []);
  if (!open) {
    return (
      <button
        type="button"
        onClick={() => onOpenChange(true)}
        className={mergeClassNames("flex w-9 shrink-0 flex-col items-center gap-2 rounded-lg border py-3 text-xs text-muted-foreground hover:bg-muted", className)}
        data-testid="outline-expand"
      >
        <ListOrdered className="h-4 w-4" aria-hidden />
        <span className="vertical-text">{t("interview.outline.expandQuestionList")}</span>
      </button>
    );
  }
  return (
    <nav
      className={mergeClassNames("flex min-h-0 w-64 shrink-0 flex-col rounded-lg border", className)}
      data-testid="question-outline"
      aria-label={isInterview ? t("interview.outline.interviewQuestions") : t("interview.outline.writtenTestQuestions")}
    >
      <div className="flex items-center gap-2 border-b px-3 py-2">
        <h2 className="flex-1 text-sm font-semibold">
          {isInterview ? t("interview.outline.interviewQuestions") : t("interview.outline.writtenTestQuestions")}
        </h2>
        <button
          type="button"
          onClick={() => onOpenChange(false)}
          className="rounded p-1 text-muted-foreground hover:bg-muted"
          aria-label={t("interview.outline.close")}
          data-testid="outline-close"
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
      {messages.length === 0 ? (
        <p className="p-3 text-xs text-muted-foreground">{t("interview.outline.noQuestions")}</p>
      ) : (
        <ol className="min-h-0 flex-1 space-y-0.5 overflow-y-auto p-1.5">
          {messages.map((message, index) => (
            <OutlineEntry
              key={message.messageId}
              messageId={message.messageId}
              index={index}
              label={outlineLabel(message, { outlineOpen: true, narrow })}
              highlighted={message.messageId === highlightedId}
              onSelect={select}
            />
          ))}
        </ol>
      )}
    </nav>
  );
}
