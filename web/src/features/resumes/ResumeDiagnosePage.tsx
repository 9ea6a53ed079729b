import { useState } from "react";
import { useLocation, useSearchParams } from "react-router-dom";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { Stethoscope } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Skeleton } from "@/components/ui/skeleton";
import { Textarea } from "@/components/ui/textarea";
import { SignInRequiredState, useAuth } from "@/features/auth";
import { EmptyState, PageContainer, PageHeader, keepFromMe, pageCardClass } from "@/features/layout";
import { useNavigate } from "@/router";
import { mergeClassNames as cn } from "@/lib/utils";
import { buildDiagnosisBody } from "./diagnosisStream";
import { DiagnosisOutput, useRefreshDiagnosisHistory } from "./ResumeDiagnosisDialog";
import { isDiagnosable } from "./resumeModel";
import { useDiagnoseResume } from "./useDiagnoseResume";
import { useResumes } from "./useResumeData";

/** Reads a positive whole number from the query, else null. */
export function readPositiveId(value: string | null): number | null {
  if (value === null || !/^\d+$/.test(value.trim())) return null;
  const id = Number(value);
  return Number.isSafeInteger(id) && id > 0 ? id : null;
}

/** A resume review on a page of its own, for phones: no confirmation step, the start button fixed below. */
export function ResumeDiagnosePage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  if (!isAuthenticated) {
    return (
      <PageContainer>
        <PageHeader title={t("resume.diagnosis.title")} />
        <SignInRequiredState />
      </PageContainer>
    );
  }
  return <SignedInDiagnose />;
}

function SignedInDiagnose() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { search } = useLocation();
  const [params] = useSearchParams();
  const { resumes, isLoading, data } = useResumes();
  const { diagnose, result, isLoading: running, error } = useDiagnoseResume();
  const refreshHistory = useRefreshDiagnosisHistory();
  const [jobDesc, setJobDesc] = useState("");
  const resumeId = readPositiveId(params.get("resumeId"));
  const resume = resumeId === null ? undefined : resumes.find((r) => r.id === resumeId);

  if (data === undefined && isLoading) {
    return (
      <PageContainer>
        <Skeleton className="h-40" data-testid="resume-diagnose-loading" />
      </PageContainer>
    );
  }
  if (!resume) {
    return (
      <PageContainer>
        <EmptyState
          title={t("resume.diagnosis.history.loadFailed")}
          description={t("resume.prediction.errors.notFound")}
          action={<Button onClick={() => navigate(keepFromMe(search, "/resume"))}>{t("resume.diagnosisHistory.backToList")}</Button>}
        />
      </PageContainer>
    );
  }

  const start = async () => {
    if (!resume.name.trim()) return void toast.error(t("resume.diagnosis.errors.nameRequired"));
    if (!isDiagnosable(resume)) return void toast.error(t("resume.diagnosis.errors.projectRequired"));
    try {
      await diagnose(buildDiagnosisBody(resume, jobDesc));
      toast.success(t("resume.diagnosis.errors.diagnosisComplete"));
      void refreshHistory();
    } catch (e) {
      console.warn("resume diagnosis failed", e);
      toast.error(t("resume.diagnosis.errors.diagnosisFailed"));
    }
  };

  return (
    <PageContainer className="pb-24">
      <PageHeader title={t("resume.diagnosis.title")} />
      <section className={cn(pageCardClass, "mb-4 space-y-3 p-4")} data-testid="resume-diagnose-page">
        <p className="font-semibold">{resume.name}</p>
        <p className="text-sm text-muted-foreground">{t("resume.diagnosis.confirmDialog.message")}</p>
        <label className="flex flex-col gap-2 text-sm">
          {t("resume.diagnosis.jobDescription")}
          <Textarea
            rows={4}
            value={jobDesc}
            readOnly={running}
            placeholder={t("resume.diagnosis.jobDescriptionPlaceholder")}
            onChange={(e) => setJobDesc(e.target.value)}
          />
        </label>
      </section>
      <DiagnosisOutput result={result} isLoading={running} error={error} />
      <div className="fixed inset-x-0 bottom-0 z-20 border-t bg-background/95 p-3 pb-[calc(0.75rem+env(safe-area-inset-bottom))] backdrop-blur md:static md:mt-4 md:border-0 md:bg-transparent md:p-0">
        <Button className="w-full" disabled={running} onClick={() => void start()} data-testid="resume-diagnose-start">
          <Stethoscope className="h-4 w-4" />
          {running ? t("resume.diagnosis.diagnosing") : t("resume.diagnosis.start")}
        </Button>
      </div>
    </PageContainer>
  );
}
