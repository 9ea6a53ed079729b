import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useQueryClient } from "@tanstack/react-query";
import { toast } from "sonner";
import { ChevronLeft, ChevronRight, RefreshCw, Sparkles } from "lucide-react";
import { toUserErrorMessage } from "@/api";
import { Button } from "@/components/ui/button";
import { Skeleton } from "@/components/ui/skeleton";
import { Textarea } from "@/components/ui/textarea";
import { Label } from "@/components/ui/label";
import { useAuth } from "@/features/auth";
import { EmptyState, PageContainer, PageHeader, pageCardClass } from "@/features/layout";
import { useResumes } from "@/features/resumes";
import { useSignInPrompt } from "@/features/records";
import { useNavigate } from "@/router";
import { mergeClassNames as cn } from "@/lib/utils";
import { cutJobDescription, isPredictionInProgress, JOB_DESCRIPTION_MAX, PREDICTION_PAGE_SIZE } from "./predictionModel";
import { usePredictionRecords, useStartPrediction, type PredictionRecord } from "./usePrediction";
import { PredictionStatusBadge, usePredictionStatusMeta } from "./StatusBadge";

export function PredictionPage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const prompt = useSignInPrompt();
  return (
    <PageContainer>
      <PageHeader title={t("nav.prediction")} description={t("interfaceText.prepDescription")} />
      {isAuthenticated ? (
        <>
          <PredictionForm />
          <PredictionRecordList />
        </>
      ) : (
        <EmptyState
          icon={<Sparkles className="h-10 w-10 text-muted-foreground" />}
          title={t("auth.loginRequired")}
          description={t("auth.loginDescription")}
          action={<Button onClick={prompt.show}>{t("auth.loginAction")}</Button>}
        />
      )}
      {prompt.dialog}
    </PageContainer>
  );
}

function PredictionForm() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const client = useQueryClient();
  const { resumes, isLoading } = useResumes();
  const [resumeId, setResumeId] = useState("");
  const [jobDescription, setJobDescription] = useState("");
  const start = useStartPrediction(resumeId);
  const noResumes = !isLoading && resumes.length === 0;

  const onCreate = () => {
    if (!resumeId) return void toast.warning(t("interfaceText.selectResumeFirst"));
    start.mutate(jobDescription, {
      onSuccess: (reply) => {
        void client.invalidateQueries({ queryKey: ["prediction", "records"] });
        setJobDescription("");
        toast.success(t("interfaceText.prepStarted"));
        if (reply.record_id !== undefined) navigate(`/prediction/${reply.record_id}`);
      },
      onError: (error) => toast.error(toUserErrorMessage(error) || (error as Error).message || t("interfaceText.prepStartFailed")),
    });
  };

  return (
    <section className={cn(pageCardClass, "mb-6 space-y-4 p-4")}>
      <div className="space-y-2">
        <Label htmlFor="prediction-resume">{t("interfaceText.selectResume")}</Label>
        <select
          id="prediction-resume"
          className="flex h-9 w-full rounded-md border border-input bg-transparent px-3 text-sm disabled:opacity-50"
          value={resumeId}
          disabled={isLoading || resumes.length === 0}
          onChange={(event) => setResumeId(event.target.value)}
        >
          <option value="">{t("interfaceText.selectResumePlaceholder")}</option>
          {resumes.map((resume) => (
            <option key={resume.id} value={String(resume.id)}>
              {resume.name || t("interfaceText.untitledResume")}
            </option>
          ))}
        </select>
      </div>
      <div className="space-y-2">
        <Label htmlFor="prediction-jd">{t("interfaceText.jobDescriptionLabel")}</Label>
        <Textarea
          id="prediction-jd"
          rows={4}
          value={jobDescription}
          placeholder={t("interfaceText.jobDescriptionPlaceholder")}
          onChange={(event) => setJobDescription(cutJobDescription(event.target.value))}
        />
        <p className="text-right text-xs tabular-nums text-muted-foreground">
          {jobDescription.length}/{JOB_DESCRIPTION_MAX}
        </p>
      </div>
      <div className="flex flex-wrap gap-2">
        <Button onClick={onCreate} disabled={start.isPending || isLoading || resumes.length === 0}>
          <Sparkles className="h-4 w-4" />
          {t("interfaceText.createPrep")}
        </Button>
        {noResumes && (
          <Button variant="outline" onClick={() => navigate("/resume")}>
            {t("interfaceText.createResumeFirst")}
          </Button>
        )}
      </div>
    </section>
  );
}

function PredictionRecordList() {
  const { t } = useTranslation();
  const [page, setPage] = useState(1);
  const records = usePredictionRecords(page, PREDICTION_PAGE_SIZE);
  if (records.isLoading) {
    return (
      <div className="space-y-3">
        {[0, 1, 2].map((i) => (
          <Skeleton key={i} className="h-24" />
        ))}
      </div>
    );
  }
  if (records.isError || !records.data) return <EmptyState title={t("interfaceText.prepListFailed")} />;
  const { list, total } = records.data;
  const pages = Math.max(1, Math.ceil(total / PREDICTION_PAGE_SIZE));
  return (
    <section className="space-y-3">
      <div className="flex items-center justify-between gap-2">
        <div>
          <h2 className="text-lg font-semibold">{t("interfaceText.prepGuides")}</h2>
          <p className="text-sm text-muted-foreground">{t("interfaceText.prepRecordCount", { count: total })}</p>
        </div>
        <Button variant="outline" size="sm" onClick={() => void records.refetch()} aria-label={t("interfaceText.refresh")}>
          <RefreshCw className={cn("h-4 w-4", records.isFetching && "animate-spin")} />
          {t("interfaceText.refresh")}
        </Button>
      </div>
      {list.length === 0 ? (
        <EmptyState title={t("interfaceText.noPrepGuides")} description={t("interfaceText.noPrepGuidesHint")} />
      ) : (
        list.map((record) => <PredictionRecordRow key={record.id} record={record} />)
      )}
      {pages > 1 && (
        <div className="flex items-center justify-center gap-3 text-sm">
          <Button variant="outline" size="icon" disabled={page <= 1} onClick={() => setPage(page - 1)} aria-label={t("interfaceText.previousPage")}>
            <ChevronLeft className="h-4 w-4" />
          </Button>
          <span>{t("interfaceText.pageCount", { current: page, total: pages })}</span>
          <Button variant="outline" size="icon" disabled={page >= pages} onClick={() => setPage(page + 1)} aria-label={t("interfaceText.nextPage")}>
            <ChevronRight className="h-4 w-4" />
          </Button>
        </div>
      )}
    </section>
  );
}

function PredictionRecordRow({ record }: { record: PredictionRecord }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const meta = usePredictionStatusMeta()(record.status);
  return (
    <button
      type="button"
      data-testid="prediction-record"
      onClick={() => navigate(`/prediction/${record.id}`)}
      className={cn(pageCardClass, "block w-full space-y-1 p-4 text-left transition-colors hover:border-primary")}
    >
      <div className="flex flex-wrap items-center gap-2">
        <span className="font-medium">{record.resume_name || t("interfaceText.untitledResume")}</span>
        <PredictionStatusBadge status={record.status} />
        {isPredictionInProgress(record.status) && <span className="text-xs text-muted-foreground">{t("interfaceText.autoUpdating")}</span>}
      </div>
      <p className="truncate text-sm text-muted-foreground">{record.job_desc || t("interfaceText.noJobDescription")}</p>
      <div className="flex flex-wrap items-center gap-x-4 gap-y-1 text-xs text-muted-foreground">
        <span>{t("interfaceText.createdAt", { date: record.created_at || "—" })}</span>
        <span>{meta.description}</span>
        {!!record.question_count && <span>{t("interfaceText.questionCount", { count: record.question_count })}</span>}
        <span className="ml-auto font-medium text-primary">{t("interfaceText.viewGuide")}</span>
      </div>
    </button>
  );
}

