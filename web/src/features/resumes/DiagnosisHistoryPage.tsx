import { useState } from "react";
import { useLocation, useSearchParams } from "react-router-dom";
import { useTranslation } from "react-i18next";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { useResumeDiagnosisHistory, useResumeDiagnosisHistoryByResume } from "@/api";
import { Button } from "@/components/ui/button";
import { Skeleton } from "@/components/ui/skeleton";
import { SignInRequiredState, useAuth } from "@/features/auth";
import { EmptyState, PageContainer, PageHeader, keepFromMe } from "@/features/layout";
import { hasFromMeFlag, useNavigate } from "@/router";
import { DIAGNOSIS_PAGE_SIZE, DiagnosisRecordButton, pageCount, readDiagnosisPage } from "./ResumeDiagnosisHistoryDialog";
import { readPositiveId } from "./ResumeDiagnosePage";

/** The address of one diagnosis's page, carrying the list's resume and the account page's flag. */
export function diagnosisDetailPath(recordId: number, resumeId: number | null, currentSearch: string): string {
  const query = new URLSearchParams({ recordId: String(recordId), hideBottomTab: "true" });
  if (resumeId !== null) query.set("resumeId", String(resumeId));
  if (hasFromMeFlag(currentSearch)) query.set("from", "me");
  return `/resume/diagnosis-detail?${query}`;
}

/** The diagnoses of one resume (`resumeId`) or of all the user's resumes, on a page of its own for phones. */
export function DiagnosisHistoryPage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  if (!isAuthenticated) {
    return (
      <PageContainer>
        <PageHeader title={t("resume.diagnosis.history.dialogTitle")} />
        <SignInRequiredState />
      </PageContainer>
    );
  }
  return <SignedInHistory />;
}

function SignedInHistory() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { search } = useLocation();
  const [params] = useSearchParams();
  const resumeId = readPositiveId(params.get("resumeId"));
  const [page, setPage] = useState(1);
  const paging = { page, size: DIAGNOSIS_PAGE_SIZE };
  const ofResume = useResumeDiagnosisHistoryByResume({ resumeId: resumeId ?? 0 }, paging, { query: { enabled: resumeId !== null } });
  const ofAll = useResumeDiagnosisHistory(paging, { query: { enabled: resumeId === null } });
  const query = resumeId === null ? ofAll : ofResume;
  const { list, total } = readDiagnosisPage(query.data);
  const pages = pageCount(total);

  let body;
  if (query.isLoading) {
    body = (
      <div className="flex flex-col gap-2" aria-label={t("resume.diagnosis.history.loading")}>
        {[0, 1, 2].map((i) => (
          <Skeleton key={i} className="h-24" />
        ))}
      </div>
    );
  } else if (query.isError) {
    body = (
      <EmptyState
        title={t("resume.diagnosis.history.loadFailed")}
        action={<Button onClick={() => void query.refetch()}>{t("recordList.retry")}</Button>}
      />
    );
  } else if (list.length === 0) {
    body = (
      <EmptyState
        title={t("resume.diagnosis.history.noRecords")}
        description={t("resume.diagnosis.history.noRecordsDescription")}
        action={<Button onClick={() => navigate(keepFromMe(search, "/resume"))}>{t("resume.diagnosisHistory.backToList")}</Button>}
      />
    );
  } else {
    body = (
      <div className="flex flex-col gap-2" data-testid="diagnosis-history-page-list">
        {list.map((record) => (
          <DiagnosisRecordButton key={record.id} record={record} onClick={() => navigate(diagnosisDetailPath(record.id, resumeId, search))} />
        ))}
      </div>
    );
  }

  return (
    <PageContainer className={pages > 1 ? "pb-24 md:pb-8" : undefined}>
      <PageHeader
        title={t("resume.diagnosis.history.dialogTitle")}
        description={t("resume.diagnosisHistory.description", { count: total })}
        action={<span className="text-2xl font-semibold tabular-nums">{total}</span>}
      />
      {body}
      {pages > 1 && (
        <nav
          className="fixed inset-x-0 bottom-0 z-20 flex items-center justify-between border-t bg-background/95 p-3 pb-[calc(0.75rem+env(safe-area-inset-bottom))] backdrop-blur md:static md:mt-4 md:justify-end md:gap-3 md:border-0 md:bg-transparent md:p-0"
          data-testid="diagnosis-history-pager"
        >
          <Button
            variant="outline"
            size="sm"
            disabled={page <= 1 || query.isFetching}
            onClick={() => setPage((p) => p - 1)}
            aria-label={t("resume.diagnosisHistory.previous")}
          >
            <ChevronLeft className="h-4 w-4" />
            {t("resume.diagnosisHistory.previous")}
          </Button>
          <span className="text-sm tabular-nums text-muted-foreground">
            {page} / {pages}
          </span>
          <Button
            variant="outline"
            size="sm"
            disabled={page >= pages || query.isFetching}
            onClick={() => setPage((p) => p + 1)}
            aria-label={t("resume.diagnosisHistory.next")}
          >
            {t("resume.diagnosisHistory.next")}
            <ChevronRight className="h-4 w-4" />
          </Button>
        </nav>
      )}
    </PageContainer>
  );
}
