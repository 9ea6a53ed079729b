import {
  forwardRef,
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
} from "react";
import { Bot, BriefcaseBusiness, Copy, Lightbulb, Loader2, UserRound, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Link, useInRouterContext } from "react-router-dom";
import { Button } from "@/components/ui/button";
import { ToolTraceBadges } from "@/features/toolTrace";
import { TranslationView } from "@/features/translation";
import { mergeClassNames } from "@/lib/utils";
import { buildAnswerRequestBody } from "./answerRequest";
import { AnswerRetryButton } from "./AnswerRetryButton";
import { RESTART_MESSAGE } from "./patchQueue";
import { heldCardRequest, holdCardRequest, runCardAnswerRequest, shouldSendAnswerRequest } from "./cardRequest";
import { copyAnswerAsText } from "./copyAnswer";
import { FastResponseBadge } from "./FastResponseBadge";
import { ImagePreview } from "./ImagePreview";
import { MarkdownContent } from "./markdown/LazyMarkdownContent";
import { sanitizeQuestionHtml } from "./markdown/sanitizeQuestionHtml";
import { isInsufficientCreditError } from "./streamErrors";
import { ROLE_INTERVIEWER, type SessionMessage } from "./types";

export const CHARGE_PATH = "/charge";

export interface QaMessageCardProps extends SessionMessage {
  recordId: number | string;
  mediaSource?: number;
  copilotMode?: number;
  sessionEnded?: boolean;
  isMobile?: boolean;
  className?: string;
  contentFontSizePx?: number;
  onAnswer?(messageId: string, text: string): void;
  onAnswerEnd?(messageId: string): void;
  onRoleChange?(messageId: string, role: number): void;
  onAnswerImmediately?(messageId: string): void;
}

function Spinner() {
  return <Loader2 className="h-3.5 w-3.5 animate-spin" aria-hidden="true" />;
}

/** While the question is still being spoken its last characters are not final: they are dimmed. */
function OpenQuestionText({ text }: { text: string }) {
  if (text.length <= 4) return <span className="opacity-50">{text}</span>;
  return (
    <>
      {text.slice(0, -3)}
      <span className="opacity-50">{text.slice(-3)}</span>
    </>
  );
}

function ChargeLink({ children }: { children: ReactNode }) {
  const inRouter = useInRouterContext();
  const className = "font-medium text-red-700 underline dark:text-red-300";
  if (inRouter) {
    return (
      <Link to={CHARGE_PATH} className={className}>
        {children}
      </Link>
    );
  }
  return (
    <a href={CHARGE_PATH} className={className}>
      {children}
    </a>
  );
}

function QaMessageCardInner(props: QaMessageCardProps, ref: React.ForwardedRef<HTMLDivElement>) {
  const {
    messageId,
    question,
    answer = "",
    isQuestionEnd,
    isAnswerEnd,
    role = ROLE_INTERVIEWER,
    pending,
    images,
    thinkContent = "",
    isThinkEnd,
    isThinkExpanded,
    fastResponse,
    toolTrace,
    fromVision,
    questionHtml,
    visionProgressStage,
    answerError,
    answerErrorCode,
    enableWebSearch,
    enableCalculator,
    skipAutoAnswerRequest,
    recordId,
    mediaSource,
    copilotMode,
    sessionEnded,
    isMobile,
    className,
    contentFontSizePx,
    onAnswerImmediately,
  } = props;
  const { t } = useTranslation();
  const [localError, setLocalError] = useState<string>();
  const [localErrorCode, setLocalErrorCode] = useState<number>();
  const [thinkOpen, setThinkOpen] = useState(isThinkExpanded ?? true);
  const [previewIndex, setPreviewIndex] = useState<number | null>(null);

  // A message loaded already answered counts as asked: it must never be asked again. Nor must a
  // message whose request another card started (the card it replaces in a new layout).
  const requestSent = useRef(isAnswerEnd === true || Boolean(heldCardRequest(messageId)?.handle));
  const callbacks = useRef(props);
  callbacks.current = props;

  // Declared before the effect that sends the request, so the message's entry exists when it runs.
  useEffect(
    () =>
      holdCardRequest(messageId, callbacks, (error) => {
        setLocalError(error?.text);
        setLocalErrorCode(error?.code);
      }),
    [messageId],
  );

  const questionEnd = isQuestionEnd === true;
  const hasImages = (images?.length ?? 0) > 0;
  const sendRequest = () => {
    const held = heldCardRequest(messageId);
    if (!held) return;
    requestSent.current = true;
    held.setError(null);
    const body = buildAnswerRequestBody({
      question,
      mediaSource,
      recordId,
      copilotMode,
      enableWebSearch,
      enableCalculator,
    });
    held.handle = runCardAnswerRequest(body, {
      onAnswer: (text) => held.callbacks.current.onAnswer?.(messageId, text),
      onError: (text, code) => held.setError({ text, code }),
      onAnswerEnd: () => held.callbacks.current.onAnswerEnd?.(messageId),
      onRoleChange: (nextRole) => held.callbacks.current.onRoleChange?.(messageId, nextRole),
    });
  };
  useEffect(() => {
    if (!shouldSendAnswerRequest({ isQuestionEnd: questionEnd, skipAutoAnswerRequest, images, fromVision }, { sessionEnded, alreadySent: requestSent.current })) {
      return;
    }
    sendRequest();
    // The request lives on when these inputs change; only the session's end, or no card showing the
    // message any more, stops it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [questionEnd, sessionEnded, skipAutoAnswerRequest, hasImages, fromVision]);
  // The card's own request failed: what it left is dropped and the same question is asked again.
  const retry = () => {
    callbacks.current.onAnswer?.(messageId, RESTART_MESSAGE);
    sendRequest();
  };

  useEffect(() => {
    if (sessionEnded) heldCardRequest(messageId)?.handle?.controller.abort();
  }, [sessionEnded, messageId]);

  useEffect(() => {
    if (isThinkEnd) setThinkOpen(false);
  }, [isThinkEnd]);

  const thinkBox = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (!isThinkEnd && thinkOpen && thinkBox.current) thinkBox.current.scrollTop = thinkBox.current.scrollHeight;
  }, [thinkContent, isThinkEnd, thinkOpen]);

  const closePreview = useCallback(() => setPreviewIndex(null), []);
  const toggleThink = () => setThinkOpen((open) => !open);
  const onThinkKey = (event: ReactKeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      toggleThink();
    }
  };

  const isInterviewer = role === ROLE_INTERVIEWER;
  const showAnswerNow =
    Boolean(onAnswerImmediately) && !questionEnd && !sessionEnded && isInterviewer && !fromVision && question.trim() !== "";
  const errorText = answerError || localError;
  const errorCode = answerError ? answerErrorCode : (answerErrorCode ?? localErrorCode);
  const endedEmpty = isAnswerEnd === true && answer === "";
  const notice = errorText || endedEmpty ? errorText || t("interview.detail.emptyAnswer") : null;
  const creditProblem = notice !== null && isInsufficientCreditError(errorCode, notice);
  const canRetry = Boolean(localError) && !answerError && !sessionEnded;
  const showVisionStage = Boolean(fromVision && !errorText && !answer && visionProgressStage);

  let questionView: ReactNode;
  if (hasImages) {
    questionView = (
      <div className="flex flex-wrap gap-2">
        {images!.map((url, index) => (
          <button
            key={`${url}-${index}`}
            type="button"
            aria-label={`${t("interview.detail.screenshot")}${index + 1}`}
            className="overflow-hidden rounded border border-border"
            onClick={() => setPreviewIndex(index)}
          >
            <img src={url} alt="" className="block h-auto max-w-[180px]" />
          </button>
        ))}
      </div>
    );
  } else if (fromVision || questionHtml) {
    questionView = (
      <div className="break-words" dangerouslySetInnerHTML={{ __html: sanitizeQuestionHtml(question) }} />
    );
  } else {
    questionView = (
      <p className="whitespace-pre-wrap break-words" data-testid="question-text">
        {questionEnd ? question : <OpenQuestionText text={question} />}
      </p>
    );
  }

  return (
    <div
      ref={ref}
      data-message-id={messageId}
      data-testid="qa-card"
      className={mergeClassNames(
        "rounded-lg border bg-card p-3 text-card-foreground",
        pending ? "border-muted" : isInterviewer ? "border-blue-500/60" : "border-muted",
        className,
      )}
    >
      <div className="mb-2 flex items-center justify-between gap-2 text-xs text-muted-foreground">
        <div className="flex items-center gap-1.5">
          {pending ? (
            <>
              <Spinner />
              <span>{t("interview.detail.identifying")}</span>
            </>
          ) : isInterviewer ? (
            <>
              <BriefcaseBusiness className="h-3.5 w-3.5" aria-hidden="true" />
              <span>{t("interview.detail.interviewer")}</span>
            </>
          ) : (
            <>
              <UserRound className="h-3.5 w-3.5" aria-hidden="true" />
              <span>{t("interview.detail.candidate")}</span>
            </>
          )}
        </div>
        {showAnswerNow && (
          <Button type="button" size="sm" variant="outline" className="h-7 px-2 text-xs" onClick={() => onAnswerImmediately?.(messageId)}>
            {t("interview.answerNow")}
          </Button>
        )}
      </div>

      <div className="text-sm" data-testid="question">
        <TranslationView
          kind="question"
          source={question}
          complete={questionEnd}
          eligible={isInterviewer && !fromVision && !hasImages}
          isMobile={isMobile}
        >
          {questionView}
        </TranslationView>
      </div>

      {isInterviewer && questionEnd && (
        <div className="mt-3 border-t border-dashed border-border pt-3" data-testid="answer-area">
          {notice !== null &&
            (creditProblem ? (
              <div role="alert" className="rounded-md border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950 dark:text-red-200">
                <p>{notice}</p>
                <p className="mt-1">{t("interview.detail.purchaseMessage")}</p>
                <ChargeLink>{t("interview.detail.gotoSubscription")}</ChargeLink>
              </div>
            ) : (
              <div role="alert" className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-800 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-200">
                {notice}
              </div>
            ))}

          {notice !== null && canRetry && !creditProblem && <AnswerRetryButton onRetry={retry} />}

          {notice === null && thinkContent !== "" && (
            <div className="mb-3 rounded-md bg-muted/50 p-2 text-xs" data-testid="reasoning">
              <div
                role="button"
                tabIndex={0}
                aria-expanded={thinkOpen}
                className="flex cursor-pointer select-none items-center gap-1.5 text-muted-foreground"
                onClick={toggleThink}
                onKeyDown={onThinkKey}
              >
                <Lightbulb className="h-3.5 w-3.5" aria-hidden="true" />
                <span className={mergeClassNames(!isThinkEnd && "animate-pulse")}>{t("interview.detail.thinking")}</span>
                {isThinkEnd && (
                  <span className="ml-auto">
                    {thinkOpen ? t("interview.detail.clickToCollapse") : t("interview.detail.clickToExpand")}
                  </span>
                )}
              </div>
              {thinkOpen && (
                <div ref={thinkBox} className={mergeClassNames("mt-1 whitespace-pre-wrap text-muted-foreground", !isMobile && "max-h-[200px] overflow-y-auto")}>
                  {thinkContent}
                </div>
              )}
            </div>
          )}

          {showVisionStage && (
            <div className="flex items-center gap-2 text-sm text-muted-foreground" data-testid="vision-stage" data-stage={visionProgressStage}>
              <Spinner />
              <span>{t(visionProgressStage === "uploading" ? "interview.detail.visionProgress.uploading" : "interview.detail.visionProgress.aiThinking")}</span>
            </div>
          )}

          {answer !== "" && (
            <div data-testid="answer">
              <div className="mb-1 flex items-center gap-1.5 text-xs text-muted-foreground">
                <Bot className="h-3.5 w-3.5" aria-hidden="true" />
                <span>{t("interview.detail.aiAssistant")}</span>
                <FastResponseBadge enabled={fastResponse} />
                <button
                  type="button"
                  className="ml-auto inline-flex items-center gap-1 rounded px-1.5 py-0.5 hover:bg-muted"
                  onClick={() => void copyAnswerAsText(answer)}
                >
                  <Copy className="h-3.5 w-3.5" aria-hidden="true" />
                  <span>{t("interview.detail.copyContent")}</span>
                </button>
              </div>
              <ToolTraceBadges trace={toolTrace} compact />
              <TranslationView kind="answer" source={answer} complete={isAnswerEnd === true} isMobile={isMobile} fontSizePx={contentFontSizePx}>
                <MarkdownContent
                  content={answer}
                  streaming={!isAnswerEnd}
                  fitWidth
                  isMobile={isMobile}
                  fontSizePx={contentFontSizePx}
                />
              </TranslationView>
            </div>
          )}

          {answer === "" && <ToolTraceBadges trace={toolTrace} compact />}

          {notice === null && answer === "" && !showVisionStage && (
            <div className="flex items-center gap-2 text-sm text-muted-foreground" data-testid="answer-waiting">
              <Spinner />
              <span>{t("interview.detail.aiThinking")}</span>
            </div>
          )}
        </div>
      )}

      {previewIndex !== null && images?.[previewIndex] && <ImagePreview url={images[previewIndex]} onClose={closePreview} />}
    </div>
  );
}

export const QaMessageCard = memo(forwardRef<HTMLDivElement, QaMessageCardProps>(QaMessageCardInner));
QaMessageCard.displayName = "QaMessageCard";
