import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useQueryClient } from "@tanstack/react-query";
import { Button } from "@/components/ui/button";
import { Textarea } from "@/components/ui/textarea";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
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
import { MarkdownContent } from "@/features/answers";
import { buildDiagnosisBody } from "./diagnosisStream";
import { useDiagnoseResume } from "./useDiagnoseResume";
import type { ResumeRecord } from "./resumeModel";

/** Refreshes the history of one resume, or of every resume when no id is given. */
export function useRefreshDiagnosisHistory() {
  const client = useQueryClient();
  return (resumeId?: number) =>
    client.invalidateQueries({
      predicate: (query) => {
        const first = query.queryKey[0] as { url?: string; params?: { resumeId?: unknown } } | undefined;
        if (first?.url === "/resume/diagnosis/history") return true;
        if (first?.url !== "/resume/:resume_id/diagnosis/history") return false;
        return resumeId === undefined || Number(first.params?.resumeId) === resumeId;
      },
    });
}

export function DiagnosisOutput({ result, isLoading, error }: { result: string; isLoading: boolean; error: string | null }) {
  const { t } = useTranslation();
  return (
    <div className="min-h-40 rounded-lg border p-3" data-testid="diagnosis-output">
      {result ? (
        <>
          <p className="mb-2 font-medium">{isLoading ? t("resume.diagnosis.outputTitle") : t("resume.diagnosis.resultTitle")}</p>
          <MarkdownContent content={result} streaming={isLoading} />
        </>
      ) : isLoading ? (
        <>
          <p className="font-medium">{t("resume.diagnosis.outputRunningTitle")}</p>
          <p className="text-sm text-muted-foreground">{t("resume.diagnosis.analyzing")}</p>
        </>
      ) : (
        <>
          <p className="font-medium">{t("resume.diagnosis.outputEmptyTitle")}</p>
          <p className="text-sm text-muted-foreground">{t("resume.diagnosis.outputEmptyDescription")}</p>
        </>
      )}
      {error && (
        <p className="mt-2 text-sm text-destructive">
          {t("resume.diagnosis.diagnosisFailed")} {error}
        </p>
      )}
    </div>
  );
}

export interface ResumeDiagnosisDialogProps {
  open: boolean;
  resume: ResumeRecord | null;
  onOpenChange: (open: boolean) => void;
}

export function ResumeDiagnosisDialog({ open, resume, onOpenChange }: ResumeDiagnosisDialogProps) {
  const { t } = useTranslation();
  const { diagnose, result, isLoading, error, reset } = useDiagnoseResume();
  const refreshHistory = useRefreshDiagnosisHistory();
  const [jobDesc, setJobDesc] = useState("");
  const [confirming, setConfirming] = useState(false);

  useEffect(() => {
    if (open) {
      reset();
      setJobDesc("");
      setConfirming(false);
    }
  }, [open, resume?.id, reset]);

  const run = async () => {
    if (!resume) return;
    setConfirming(false);
    reset();
    try {
      await diagnose(buildDiagnosisBody(resume, jobDesc));
      toast.success(t("resume.diagnosis.errors.diagnosisComplete"));
      void refreshHistory(resume.id);
    } catch (e) {
      console.warn("resume diagnosis failed", e);
      toast.error(t("resume.diagnosis.errors.diagnosisFailed"));
    }
  };

  const close = (next: boolean) => {
    if (isLoading) return;
    if (!next) reset();
    onOpenChange(next);
  };

  return (
    <Dialog open={open} onOpenChange={close}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>
            {t("resume.diagnosis.title")} · {resume?.name}
          </DialogTitle>
        </DialogHeader>
        <label className="flex flex-col gap-2 text-sm">
          {t("resume.diagnosis.jobDescription")}
          <Textarea
            rows={3}
            value={jobDesc}
            readOnly={isLoading}
            placeholder={t("resume.diagnosis.jobDescriptionPlaceholder")}
            onChange={(e) => setJobDesc(e.target.value)}
          />
        </label>
        <DiagnosisOutput result={result} isLoading={isLoading} error={error} />
        <DialogFooter>
          <Button variant="outline" disabled={isLoading} onClick={() => close(false)}>
            {t("resume.diagnosis.close")}
          </Button>
          <Button disabled={isLoading || !resume} onClick={() => setConfirming(true)}>
            {isLoading ? t("resume.diagnosis.diagnosing") : t("resume.diagnosis.start")}
          </Button>
        </DialogFooter>
      </DialogContent>
      <AlertDialog open={confirming} onOpenChange={setConfirming}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>{t("resume.diagnosis.confirmDialog.title")}</AlertDialogTitle>
            <AlertDialogDescription>
              {t("resume.diagnosis.confirmDialog.message")} {t("resume.diagnosis.confirmDialog.confirmMessage")}
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>{t("resume.diagnosis.confirmDialog.cancel")}</AlertDialogCancel>
            <AlertDialogAction onClick={() => void run()}>{t("resume.diagnosis.confirmDialog.confirm")}</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </Dialog>
  );
}
