import { useLocation, useSearchParams } from "react-router-dom";
import { useTranslation } from "react-i18next";
import { useResumeDiagnosis } from "@/api";
import { Button } from "@/components/ui/button";
import { Skeleton } from "@/components/ui/skeleton";
import { SignInRequiredState, useAuth } from "@/features/auth";
import { EmptyState, PageContainer, PageHeader, pageCardClass } from "@/features/layout";
import { hasFromMeFlag, useNavigate } from "@/router";
import { mergeClassNames as cn } from "@/lib/utils";
import { DiagnosisRecordView, type DiagnosisRecord } from "./ResumeDiagnosisHistoryDialog";
import { readPositiveId } from "./ResumeDiagnosePage";

/** Back to the history page this record was opened from, with its resume and the account page's flag. */
export function diagnosisHistoryPath(resumeId: string | null, currentSearch: string): string {
  const query = new URLSearchParams({ hideBottomTab: "true" });
  if (resumeId !== null) query.set("resumeId", resumeId);
  if (hasFromMeFlag(currentSearch)) query.set("from", "me");
  return `/resume/diagnosis-history?${query}`;
}

function readRecord(reply: unknown): DiagnosisRecord | null {
  const r = reply as Partial<DiagnosisRecord> | null | undefined;
  return r && typeof r === "object" && typeof r.id === "number" ? (r as DiagnosisRecord) : null;
}

/** One diagnosis (`recordId`) on a page of its own, for phones. */
export function DiagnosisDetailPage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  if (!isAuthenticated) {
    return (
      <PageContainer>
        <PageHeader title={t("resume.diagnosis.historyDetail.title")} />
        <SignInRequiredState />
      </PageContainer>
    );
  }
  return <SignedInDetail />;
}

function SignedInDetail() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { search } = useLocation();
  const [params] = useSearchParams();
  const recordId = readPositiveId(params.get("recordId"));
  const query = useResumeDiagnosis(recordId ?? 0, { query: { enabled: recordId !== null } });
  const record = readRecord(query.data);

  let body;
  if (recordId === null) {
    body = (
      <EmptyState
        title={t("resume.diagnosis.history.loadFailed")}
        action={
          <Button onClick={() => navigate(diagnosisHistoryPath(params.get("resumeId"), search))}>
            {t("resume.diagnosis.history.dialogTitle")}
          </Button>
        }
      />
    );
  } else if (query.isLoading) {
    body = (
      <div className="flex flex-col gap-3" aria-label={t("resume.diagnosis.history.loading")}>
        <p className="text-sm text-muted-foreground">{t("resume.diagnosis.history.loading")}</p>
        <Skeleton className="h-48" />
      </div>
    );
  } else if (query.isError || !record) {
    body = (
      <EmptyState
        title={t("resume.diagnosis.history.loadFailed")}
        action={<Button onClick={() => void query.refetch()}>{t("recordList.retry")}</Button>}
      />
    );
  } else {
    body = (
      <article className={cn(pageCardClass, "p-4")} data-testid="diagnosis-detail-page">
        <DiagnosisRecordView record={record} />
      </article>
    );
  }

  return (
    <PageContainer>
      <PageHeader title={t("resume.diagnosis.historyDetail.title")} />
      {body}
    </PageContainer>
  );
}
