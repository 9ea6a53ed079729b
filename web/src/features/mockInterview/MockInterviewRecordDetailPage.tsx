import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { useQuery } from "@tanstack/react-query";
import Markdown from "react-markdown";
import dayjs from "@/lib/dayjs";
import { useAuth } from "@/features/auth";
import { getJobCategoryStyle } from "@/features/jobs";
import { PageContainer } from "@/features/layout";
import { formatDuration } from "@/lib/formatDuration";
import { mockInterviewService } from "./mockInterviewService";
import { mockDetailQueryKey, mockDurationSeconds } from "./mockRecords";

function Figure({ label, value }: { label: string; value: string | number }) {
  return (
    <div className="rounded-lg border p-3 text-center">
      <div className="text-xl font-semibold">{value}</div>
      <div className="text-xs text-muted-foreground">{label}</div>
    </div>
  );
}

export function MockInterviewRecordDetailPage({ recordId }: { recordId: string }) {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const id = Number(recordId);
  const valid = /^\d+$/.test(recordId) && Number.isFinite(id);
  const query = useQuery({
    queryKey: mockDetailQueryKey(id),
    queryFn: () => mockInterviewService.detail(id),
    enabled: valid && isAuthenticated,
    // A report being generated arrives a moment later.
    refetchInterval: (q) => (q.state.data?.info?.status === 2 ? 1500 : false),
  });
  const box = useRef<HTMLDivElement>(null);
  const details = query.data?.details ?? [];
  useEffect(() => {
    box.current?.scrollTo?.({ top: box.current.scrollHeight });
  }, [details]);

  if (valid && query.isLoading) return <p className="p-6 text-sm text-muted-foreground">{t("common.loading")}</p>;
  const info = query.data?.info;
  if (!info) {
    return (
      <PageContainer>
        <div className="py-20 text-center">
          <div className="text-4xl">😕</div>
          <p className="mt-2 text-muted-foreground">{t("mockInterview.detail.notFound")}</p>
        </div>
      </PageContainer>
    );
  }
  const seconds = mockDurationSeconds(info);
  const duration = seconds === null ? "—" : formatDuration(seconds);
  return (
    <PageContainer>
      <header className="flex items-center gap-3">
        <span className="flex h-10 w-10 items-center justify-center rounded-lg bg-muted">
          {getJobCategoryStyle(info.position, "h-5 w-5")}
        </span>
        <div>
          <h1 className="text-xl font-semibold" data-testid="mock-detail-position">
            {info.position}
          </h1>
          <p className="text-sm text-muted-foreground">
            {dayjs.unix(info.start_time).format("YYYY-MM-DD HH:mm")} · {duration}
          </p>
        </div>
      </header>
      <div className="mt-4 grid grid-cols-2 gap-3 md:grid-cols-4">
        <Figure label={t("mockInterview.detail.questionCount")} value={details.filter((d) => d.type === 1).length} />
        <Figure label={t("mockInterview.detail.answerCount")} value={details.filter((d) => d.type === 2).length} />
        <Figure label={t("mockInterview.detail.totalDuration")} value={duration} />
        <Figure label={t("mockInterview.detail.report")} value={details.some((d) => d.type === 3) ? "✓" : "-"} />
      </div>
      <div ref={box} className="mt-4 max-h-[60vh] space-y-3 overflow-y-auto rounded-lg border p-4">
        {details.length === 0 && (
          <div className="py-10 text-center text-muted-foreground">
            <div className="text-3xl">💬</div>
            {t("mockInterview.detail.noMessages")}
          </div>
        )}
        {details.map((d) =>
          d.type === 3 ? (
            <section key={d.id} className="rounded-lg border border-emerald-500/40 bg-emerald-500/5 p-4" data-testid="mock-report">
              <h2 className="mb-2 font-semibold">{t("mockInterview.detail.reportTitle")}</h2>
              <div className="prose prose-sm max-w-none dark:prose-invert">
                <Markdown skipHtml>{d.content}</Markdown>
              </div>
            </section>
          ) : (
            <div key={d.id} className={`flex ${d.type === 1 ? "justify-start" : "justify-end"}`}>
              <div className={`max-w-[80%] rounded-lg p-3 ${d.type === 1 ? "bg-muted" : "bg-primary/10"}`}>
                <div className="mb-1 text-xs text-muted-foreground">
                  {d.type === 1 ? t("mockInterview.detail.aiInterviewer") : t("mockInterview.detail.candidate")} ·{" "}
                  {dayjs.unix(d.create_time).format("HH:mm:ss")}
                </div>
                <div className="prose prose-sm max-w-none dark:prose-invert">
                  <Markdown skipHtml>{d.content}</Markdown>
                </div>
              </div>
            </div>
          ),
        )}
      </div>
    </PageContainer>
  );
}
