/** One exchange on the viewer: the question, its pictures, the reasoning and the answer. */
import { memo, useEffect, useRef, useState, type CSSProperties } from "react";
import dayjs from "@/lib/dayjs";
import { ChevronDown, ChevronUp, Loader2, TriangleAlert } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { FastResponseBadge, MarkdownContent } from "@/features/answers";
import { ToolTraceBadges } from "@/features/toolTrace";
import { TranslationView } from "@/features/translation";
import { mergeClassNames } from "@/lib/utils";
import type { SessionItem } from "./viewerModel";

export interface ViewerItemCardProps {
  item: SessionItem;
  active: boolean;
  fontSizePx: number;
  isPhone: boolean;
  /**
   * Headers of the tools' result pictures: the link's token. Those pictures come only through the
   * service's own image proxy, so the token never reaches another host.
   */
  toolImageHeaders?: Record<string, string>;
  /** Set on the item that stands for the desktop's pending question. */
  answerNow?: { enabled: boolean; sending: boolean; onClick(): void };
  onZoom(url: string): void;
}

export const formatItemTime = (seconds: number) => dayjs.unix(seconds).format("HH:mm:ss");

function Reasoning({ text, complete, fontSizePx }: { text: string; complete: boolean; fontSizePx: number }) {
  const { t } = useTranslation();
  // Folded once complete, unless the reader opened it by hand.
  const [expandedByReader, setExpandedByReader] = useState<boolean | null>(null);
  const expanded = expandedByReader ?? !complete;
  const box = useRef<HTMLDivElement | null>(null);
  useEffect(() => {
    if (!complete && box.current) box.current.scrollTop = box.current.scrollHeight;
  }, [text, complete]);
  return (
    <div className="rounded-lg border bg-muted/40 px-3 py-2" data-testid="sync-item-reasoning">
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs font-medium text-muted-foreground">{t("interfaceText.aiReasoning")}</span>
        <Button
          variant="ghost"
          size="sm"
          className="h-7 px-2 text-xs"
          onClick={() => setExpandedByReader(!expanded)}
          aria-expanded={expanded}
        >
          {expanded ? <ChevronUp aria-hidden="true" /> : <ChevronDown aria-hidden="true" />}
          {expanded ? t("interfaceText.collapse") : t("interfaceText.expand")}
        </Button>
      </div>
      {expanded && (
        <div ref={box} className="mt-1 max-h-[300px] overflow-y-auto whitespace-pre-wrap text-muted-foreground" style={{ fontSize: fontSizePx }}>
          {text}
        </div>
      )}
    </div>
  );
}

function OutputLimitNotice() {
  const { t } = useTranslation();
  return (
    <div className="flex gap-2 rounded-lg border border-amber-300 bg-amber-50 p-3 text-amber-900 dark:border-amber-800 dark:bg-amber-950/40 dark:text-amber-100" data-testid="sync-output-limit">
      <TriangleAlert className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
      <div className="space-y-0.5 text-sm">
        <p className="font-medium">{t("error.codes.1008.title")}</p>
        <p>{t("error.codes.1008.reason")}</p>
        <p className="text-xs opacity-80">{t("error.codes.1008.suggestion")}</p>
      </div>
    </div>
  );
}

function Answer({ item, fontSizePx, isPhone, toolImageHeaders }: { item: SessionItem; fontSizePx: number; isPhone: boolean; toolImageHeaders?: Record<string, string> }) {
  const { t } = useTranslation();
  if (item.outputLimit && item.answer.trim() === "") return <OutputLimitNotice />;
  return (
    <div className="space-y-1" data-testid="sync-item-answer-block">
      <div className="flex items-center gap-1.5 text-xs font-medium text-primary">
        {t("interview.detail.aiAssistant")}
        <FastResponseBadge enabled={item.fastResponse} />
      </div>
      {item.toolTrace && <ToolTraceBadges trace={item.toolTrace} compact imagePreviewHeaders={toolImageHeaders} />}
      {item.answer === "" ? (
        <p className="flex items-center gap-1.5 text-sm text-muted-foreground">
          <Loader2 className="h-3.5 w-3.5 animate-spin" aria-hidden="true" />
          {t("interview.answerThinking")}
        </p>
      ) : (
        <div data-testid="sync-item-answer">
          <TranslationView kind="answer" source={item.answer} complete={item.answerComplete} isMobile={isPhone} fontSizePx={fontSizePx}>
            <MarkdownContent content={item.answer} streaming={!item.answerComplete} fontSizePx={fontSizePx} isMobile={isPhone} />
          </TranslationView>
        </div>
      )}
    </div>
  );
}

function ViewerItemCardView({ item, active, fontSizePx, isPhone, answerNow, onZoom, toolImageHeaders }: ViewerItemCardProps) {
  const { t } = useTranslation();
  const textStyle: CSSProperties = { fontSize: fontSizePx };
  const hasImages = (item.images?.length ?? 0) > 0;
  // A finished exchange without an answer (the candidate's own words) shows no answer block.
  const unanswered = item.answerComplete && item.answer === "" && item.outputLimit !== true && item.toolTrace === undefined;
  const showAnswer =
    !unanswered && (item.questionComplete || (hasImages && (item.answer !== "" || item.toolTrace !== undefined || item.outputLimit === true)));
  return (
    <article
      className={mergeClassNames(
        "space-y-3 rounded-xl border bg-card p-3 shadow-sm transition-colors sm:p-4",
        active && "border-primary/60 ring-1 ring-primary/30",
        item.pendingQuestionId !== undefined && "border-dashed",
      )}
      data-testid="sync-item"
      data-session-id={item.sessionId}
      data-pending={item.pendingQuestionId !== undefined ? "true" : undefined}
    >
      {(item.question !== "" || !hasImages) && (
        <div className="space-y-1">
          <div className="flex items-center gap-2 text-xs text-muted-foreground">
            <span className="font-medium">{t("interfaceText.interviewer")}</span>
            <time>{formatItemTime(item.time)}</time>
            {answerNow && (
              <Button
                size="sm"
                className="ml-auto h-8"
                disabled={!answerNow.enabled}
                onClick={answerNow.onClick}
                data-testid="sync-answer-now"
              >
                {answerNow.sending ? t("interview.answerNowSending") : t("interview.answerNow")}
              </Button>
            )}
          </div>
          <div data-testid="sync-item-question-block">
            <TranslationView kind="question" source={item.question} complete={item.questionComplete} isMobile={isPhone} fontSizePx={fontSizePx}>
              <p className="whitespace-pre-wrap break-words font-medium" style={textStyle} data-testid="sync-item-question">
                {item.question}
              </p>
            </TranslationView>
          </div>
        </div>
      )}
      {hasImages && (
        <div className="flex flex-wrap gap-2">
          {item.images!.map((url, index) => (
            <button key={url} type="button" onClick={() => onZoom(url)} className="overflow-hidden rounded-lg border" data-testid="sync-item-image">
              <img src={url} alt={t("interfaceText.imageAlt", { index: index + 1 })} className="max-h-64 w-auto object-contain" loading="lazy" />
            </button>
          ))}
        </div>
      )}
      {item.thinking !== undefined && item.thinking !== "" && (
        <Reasoning text={item.thinking} complete={item.thinkingComplete === true} fontSizePx={fontSizePx} />
      )}
      {showAnswer && <Answer item={item} fontSizePx={fontSizePx} isPhone={isPhone} toolImageHeaders={toolImageHeaders} />}
    </article>
  );
}

export const ViewerItemCard = memo(ViewerItemCardView);
