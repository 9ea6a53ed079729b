import { useCallback, useEffect, useRef, useState } from "react";
import { useParams } from "react-router-dom";
import { useTranslation } from "react-i18next";
import { ArrowLeft, RefreshCw } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Skeleton } from "@/components/ui/skeleton";
import { EmptyState, PageContainer, pageCardClass } from "@/features/layout";
import { useNavigate } from "@/router";
import { mergeClassNames as cn } from "@/lib/utils";
import {
  activeQuestionIndex,
  isPredictionInProgress,
  normalizePredictionQuestions,
  PREDICTION_POLL_MS,
  questionElementId,
  questionNumber,
  type PredictionQuestion,
} from "./predictionModel";
import { usePredictionDetail } from "./usePrediction";
import { PredictionStatusBadge } from "./StatusBadge";

export function PredictionDetailPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { slug = "" } = useParams();
  const detail = usePredictionDetail(slug, {
    refetchInterval: (data) => (data && isPredictionInProgress(data.status) ? PREDICTION_POLL_MS : false),
  });
  const data = detail.data;
  const questions = normalizePredictionQuestions(data?.questions);

  let body;
  if (detail.isLoading) {
    body = (
      <div className="space-y-3">
        <Skeleton className="h-28" />
        <Skeleton className="h-40" />
      </div>
    );
  } else if (detail.isError || !data) {
    body = <EmptyState title={t("interfaceText.prepDetailFailed")} />;
  } else {
    const followUps = questions.reduce((sum, q) => sum + q.followUpQuestions.length, 0);
    let content;
    if (isPredictionInProgress(data.status)) {
      content = <EmptyState title={t("interfaceText.creatingPrep")} description={t("interfaceText.creatingPrepHint")} />;
    } else if (data.status === 4) {
      content = <EmptyState title={t("interfaceText.prepFailed")} description={data.error_message || t("interfaceText.prepFailedHint")} />;
    } else if (questions.length === 0) {
      content = <EmptyState title={t("interfaceText.noPrepResults")} />;
    } else {
      content = <QuestionsWithOutline questions={questions} />;
    }
    body = (
      <>
        <header className={cn(pageCardClass, "mb-6 space-y-3 p-4")}>
          <div className="flex flex-wrap items-center gap-2">
            <h1 className="text-xl font-semibold">{data.resume_name || t("interfaceText.prepGuide")}</h1>
            <PredictionStatusBadge status={data.status} />
          </div>
          <p className="text-xs text-muted-foreground">
            {t("interfaceText.createdAt", { date: data.created_at || "—" })}
            {data.finished_at && <span className="ml-4">{t("interfaceText.finishedAt", { date: data.finished_at })}</span>}
          </p>
          {data.job_desc && (
            <div>
              <p className="text-sm font-medium">{t("interfaceText.targetJobDescription")}</p>
              <p className="whitespace-pre-wrap text-sm text-muted-foreground">{data.job_desc}</p>
            </div>
          )}
          <div className="flex gap-6">
            <Figure label={t("interfaceText.questionCountLabel")} value={questions.length} />
            <Figure label={t("interfaceText.followUpCountLabel")} value={followUps} />
          </div>
        </header>
        {content}
      </>
    );
  }

  return (
    <PageContainer>
      <div className="mb-4 flex items-center justify-between gap-2">
        <Button variant="ghost" size="sm" onClick={() => navigate("/prediction")}>
          <ArrowLeft className="h-4 w-4" />
          {t("interfaceText.back")}
        </Button>
        {data && data.status !== 3 && (
          <Button variant="outline" size="sm" onClick={() => void detail.refetch()}>
            <RefreshCw className={cn("h-4 w-4", detail.isFetching && "animate-spin")} />
            {t("interfaceText.refreshStatus")}
          </Button>
        )}
      </div>
      {body}
    </PageContainer>
  );
}

function Figure({ label, value }: { label: string; value: number }) {
  return (
    <div>
      <p className="text-2xl font-semibold tabular-nums">{value}</p>
      <p className="text-xs text-muted-foreground">{label}</p>
    </div>
  );
}

/** The element that scrolls the page around `el`, the document's scroller when none of its ancestors does. */
function scrollParentOf(el: HTMLElement | null): Element {
  for (let node = el?.parentElement ?? null; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if ((overflow === "auto" || overflow === "scroll") && node.scrollHeight > node.clientHeight) return node;
  }
  return document.scrollingElement ?? document.documentElement;
}

function QuestionsWithOutline({ questions }: { questions: PredictionQuestion[] }) {
  const { t } = useTranslation();
  const [active, setActive] = useState(0);
  const articles = useRef<(HTMLElement | null)[]>([]);

  const recompute = useCallback(() => {
    const tops = articles.current.slice(0, questions.length).map((el) => el?.getBoundingClientRect().top ?? Infinity);
    const scroller = scrollParentOf(articles.current[0] ?? null);
    setActive(
      activeQuestionIndex(tops, {
        scrollY: scroller.scrollTop,
        innerHeight: scroller.clientHeight,
        scrollHeight: scroller.scrollHeight,
      }),
    );
  }, [questions.length]);

  useEffect(() => {
    const frame = requestAnimationFrame(recompute);
    // Captured on the document: the app root, not the window, is what scrolls in this shell.
    document.addEventListener("scroll", recompute, { capture: true, passive: true });
    window.addEventListener("resize", recompute);
    return () => {
      cancelAnimationFrame(frame);
      document.removeEventListener("scroll", recompute, { capture: true });
      window.removeEventListener("resize", recompute);
    };
  }, [recompute]);

  const go = (index: number) => {
    setActive(index);
    articles.current[index]?.scrollIntoView({ behavior: "smooth", block: "start" });
    window.history.replaceState(window.history.state, "", `#${questionElementId(index)}`);
  };

  return (
    <div className="grid gap-6 lg:grid-cols-[1fr_14rem]">
      <div className="space-y-4">
        {questions.map((q, index) => (
          <article
            key={index}
            id={questionElementId(index)}
            ref={(el) => {
              articles.current[index] = el;
            }}
            className={cn(pageCardClass, "scroll-mt-4 space-y-3 p-4")}
          >
            <h2 className="flex gap-3 font-semibold">
              <span className="tabular-nums text-primary">{questionNumber(index)}</span>
              <span>{q.question}</span>
            </h2>
            <div>
              <p className="text-sm font-medium">{t("interfaceText.talkingPoints")}</p>
              <p className="whitespace-pre-line text-sm text-muted-foreground">{q.answerIdea || t("interfaceText.noTalkingPoints")}</p>
            </div>
            <div>
              <p className="text-sm font-medium">{t("interfaceText.followUpQuestions")}</p>
              {q.followUpQuestions.length === 0 ? (
                <p className="text-sm text-muted-foreground">{t("interfaceText.noFollowUps")}</p>
              ) : (
                <ul className="list-disc space-y-1 pl-5 text-sm text-muted-foreground">
                  {q.followUpQuestions.map((f, i) => (
                    <li key={i}>{f}</li>
                  ))}
                </ul>
              )}
            </div>
          </article>
        ))}
      </div>
      <nav aria-label={t("interfaceText.questionList")} className="order-first lg:order-none">
        <div className="space-y-1 lg:sticky lg:top-4">
          <p className="mb-2 text-sm font-medium">{t("interfaceText.questionList")}</p>
          {questions.map((q, index) => (
            <a
              key={index}
              href={`#${questionElementId(index)}`}
              aria-current={index === active ? "location" : undefined}
              onClick={(event) => {
                event.preventDefault();
                go(index);
              }}
              className={cn(
                "block truncate rounded-md px-2 py-1 text-sm",
                index === active ? "bg-primary/10 font-medium text-primary" : "text-muted-foreground hover:text-foreground",
              )}
            >
              {questionNumber(index)} {q.question}
            </a>
          ))}
        </div>
      </nav>
    </div>
  );
}
