import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { FileText, Plus, Upload } from "lucide-react";
import { toUserErrorMessageOr, useResumeDeleteMutation } from "@/api";
import { Button } from "@/components/ui/button";
import { Skeleton } from "@/components/ui/skeleton";
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/components/ui/alert-dialog";
import { useAuth } from "@/features/auth";
import { EmptyState, PageContainer, PageHeader, isDesktopShell, keepFromMe, pageCardClass, useIsMobileWeb } from "@/features/layout";
import { useNavigate } from "@/router";
import { useLocation } from "react-router-dom";
import { canCreateResume, resumeCounters, isDiagnosable, type ResumeRecord } from "./resumeModel";
import { useRefreshResumes, useResumeLimits, useResumes } from "./useResumeData";
import { useSignInPrompt } from "@/features/records";
import { ResumeCard } from "./ResumeCard";
import { ResumeImportDialog } from "./ResumeImportDialog";
import { ResumeDiagnosisDialog } from "./ResumeDiagnosisDialog";
import { ResumeDiagnosisHistoryDialog } from "./ResumeDiagnosisHistoryDialog";
import { ResumeActionsMenu } from "./ResumeActionsMenu";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { PHONE_MEDIA_QUERY } from "@/platform/environment";

export function ResumeListPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const location = useLocation();
  const { isAuthenticated } = useAuth();
  const prompt = useSignInPrompt();
  const { resumes, isLoading, isError, data, refetch } = useResumes();
  const limits = useResumeLimits();
  const refresh = useRefreshResumes();
  const remove = useResumeDeleteMutation();
  const mobile = useIsMobileWeb();
  const narrow = useMediaQuery(PHONE_MEDIA_QUERY);
  const [deleting, setDeleting] = useState<ResumeRecord | null>(null);
  const [importOpen, setImportOpen] = useState(false);
  const [diagnosing, setDiagnosing] = useState<ResumeRecord | null>(null);
  const [historyOf, setHistoryOf] = useState<ResumeRecord | null>(null);

  useEffect(() => {
    window.scrollTo({ top: 0 });
  }, []);

  const go = (path: string) => navigate(keepFromMe(location.search, path));

  const gate = (action: () => void) =>
    prompt.guard(() => {
      if (!canCreateResume(resumes, limits.maxCount)) {
        toast.error(t("interfaceText.resumeCapacity", { limit: limits.maxCount }));
        return;
      }
      action();
    });
  const onCreate = () => gate(() => go("/resume/0"));
  const onImport = () => gate(() => setImportOpen(true));

  const phonePages = mobile && !isDesktopShell();
  const onDiagnose = (resume: ResumeRecord) =>
    prompt.guard(() => {
      if (!resume.name.trim()) return void toast.error(t("resume.diagnosis.errors.nameRequired"));
      if (!isDiagnosable(resume)) return void toast.error(t("resume.diagnosis.errors.projectRequired"));
      if (phonePages) go(`/resume/diagnose?resumeId=${resume.id}&hideBottomTab=true`);
      else setDiagnosing(resume);
    });
  const onHistory = (resume: ResumeRecord) =>
    prompt.guard(() => {
      if (phonePages) go(`/resume/diagnosis-history?resumeId=${resume.id}&hideBottomTab=true`);
      else setHistoryOf(resume);
    });

  const confirmDelete = () => {
    if (!deleting) return;
    remove.mutate(
      { resume_id: deleting.id },
      {
        onSuccess: () => {
          setDeleting(null);
          void refresh();
        },
        onError: (error) => toast.error(toUserErrorMessageOr(error, t("resume.deleteFailed"))),
      },
    );
  };

  const actions = (
    <div className="flex gap-2">
      <Button variant="outline" onClick={onImport}>
        <Upload className="h-4 w-4" />
        {t("resume.empty.importButton")}
      </Button>
      <Button onClick={onCreate}>
        <Plus className="h-4 w-4" />
        {t("resume.empty.createButton")}
      </Button>
    </div>
  );

  const headerActions = narrow ? (
    <ResumeActionsMenu
      actions={[
        { key: "import", label: t("resume.empty.importButton"), icon: <Upload />, onSelect: onImport },
        { key: "create", label: t("resume.empty.createButton"), icon: <Plus />, onSelect: onCreate },
      ]}
    />
  ) : (
    actions
  );

  const counters = resumeCounters(resumes);
  let body;
  if (!isAuthenticated) {
    body = (
      <EmptyState
        icon={<FileText className="h-10 w-10 text-muted-foreground" />}
        title={t("auth.loginRequired")}
        description={t("auth.loginDescription")}
        action={<Button onClick={prompt.show}>{t("auth.loginAction")}</Button>}
      />
    );
  } else if (isLoading && data === undefined) {
    body = (
      <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
        {[0, 1, 2].map((i) => (
          <Skeleton key={i} className="h-56" />
        ))}
      </div>
    );
  } else if (isError && data === undefined) {
    body = (
      <EmptyState
        title={t("resume.list.loadFailed")}
        action={<Button onClick={() => void refetch()}>{t("resume.list.retry")}</Button>}
      />
    );
  } else if (resumes.length === 0) {
    body = (
      <EmptyState
        icon={<FileText className="h-10 w-10 text-muted-foreground" />}
        title={t("resume.empty.title")}
        description={
          <span className="flex flex-col gap-2">
            <span>{t("resume.empty.description")}</span>
            <span className="font-medium">{t("resume.empty.benefitsTitle")}</span>
            {(["accurate", "challenges", "highlight"] as const).map((k) => (
              <span key={k}>
                <strong>{t(`resume.empty.benefits.${k}.title`)}</strong> — {t(`resume.empty.benefits.${k}.description`)}
              </span>
            ))}
          </span>
        }
        action={actions}
      />
    );
  } else {
    body = (
      <>
        <div className="mb-4 grid grid-cols-3 gap-3" data-testid="resume-counters">
          {(
            [
              ["total", counters.total],
              ["diagnosable", counters.diagnosable],
              ["rich", counters.rich],
            ] as const
          ).map(([key, value]) => (
            <div key={key} className={`${pageCardClass} min-w-0 p-3 md:p-4`} data-testid={`resume-counter-${key}`}>
              <p className="text-xs text-muted-foreground">{t(`resume.list.${key}`)}</p>
              <p className="text-2xl font-semibold">{t("resume.list.totalValue", { count: value })}</p>
            </div>
          ))}
        </div>
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {resumes.map((resume) => (
            <ResumeCard
              key={resume.id}
              resume={resume}
              onEdit={() => go(`/resume/${resume.id}`)}
              onDiagnose={() => onDiagnose(resume)}
              onHistory={() => onHistory(resume)}
              onDelete={() => setDeleting(resume)}
            />
          ))}
          <button
            type="button"
            onClick={onCreate}
            className="flex min-h-40 items-center justify-center gap-2 rounded-xl border-2 border-dashed border-muted-foreground/30 text-muted-foreground hover:border-primary hover:text-primary"
          >
            <Plus className="h-5 w-5" />
            {t("resume.addNew")}
          </button>
        </div>
        {resumes.length === 1 && (
          <div className={`${pageCardClass} mt-4 p-4`}>
            <p className="font-medium">{t("resume.tip.title")}</p>
            <p className="text-sm text-muted-foreground">{t("resume.tip.content")}</p>
          </div>
        )}
      </>
    );
  }

  return (
    <PageContainer>
      <PageHeader title={t("nav.resume")} description={t("resume.list.description")} action={isAuthenticated ? headerActions : undefined} />
      {body}
      {prompt.dialog}
      <ResumeImportDialog
        open={importOpen}
        onOpenChange={setImportOpen}
        projectCharLimit={limits.charLimit}
        experienceCountLimit={limits.countLimit}
      />
      <ResumeDiagnosisDialog open={diagnosing !== null} resume={diagnosing} onOpenChange={(open) => !open && setDiagnosing(null)} />
      <ResumeDiagnosisHistoryDialog open={historyOf !== null} resume={historyOf} onOpenChange={(open) => !open && setHistoryOf(null)} />
      <AlertDialog open={deleting !== null} onOpenChange={(open) => !open && setDeleting(null)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>{t("resume.deleteTitle")}</AlertDialogTitle>
            <AlertDialogDescription>{t("resume.deleteDescription", { name: deleting?.name ?? "" })}</AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>{t("resume.edit.cancel")}</AlertDialogCancel>
            <AlertDialogAction onClick={confirmDelete}>{t("resume.edit.confirmDelete")}</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </PageContainer>
  );
}
