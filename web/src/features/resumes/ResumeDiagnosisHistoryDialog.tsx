import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useResumeDiagnosisHistoryByResume } from "@/api";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { MarkdownContent } from "@/features/answers";
import { formatLocalMinute, type ResumeRecord } from "./resumeModel";

export const DIAGNOSIS_PAGE_SIZE = 10;

export interface DiagnosisRecord {
  id: number;
  created_at?: string;
  job_desc?: string;
  result?: string;
}

export const readDiagnosisPage = (reply: unknown): { list: DiagnosisRecord[]; total: number } => {
  const r = reply as { list?: unknown; total?: unknown } | undefined;
  return { list: Array.isArray(r?.list) ? (r!.list as DiagnosisRecord[]) : [], total: typeof r?.total === "number" ? r.total : 0 };
};

export const pageCount = (total: number) => Math.max(1, Math.ceil(total / DIAGNOSIS_PAGE_SIZE));

export function DiagnosisRecordButton({ record, onClick }: { record: DiagnosisRecord; onClick: () => void }) {
  const { t } = useTranslation();
  const preview = (record.result ?? "").split("\n").filter((l) => l.trim() !== "").slice(0, 2);
  return (
    <button type="button" onClick={onClick} className="w-full rounded-lg border p-3 text-left hover:bg-muted" data-testid="diagnosis-record">
      <p className="text-xs text-muted-foreground">{formatLocalMinute(record.created_at)}</p>
      {record.job_desc && (
        <p className="truncate text-sm">
          {t("resume.diagnosis.history.targetPosition")}: {record.job_desc}
        </p>
      )}
      <p className="line-clamp-2 text-sm text-muted-foreground">
        {preview.length > 0 ? preview.join(" ") : t("resume.diagnosis.historyDetail.noResult")}
      </p>
      <span className="text-xs text-primary">{t("resume.diagnosis.history.viewDetail")}</span>
    </button>
  );
}

export function DiagnosisRecordView({ record }: { record: DiagnosisRecord }) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-3">
      <p className="text-xs text-muted-foreground">{formatLocalMinute(record.created_at)}</p>
      {record.job_desc && (
        <div>
          <p className="text-sm font-medium">{t("resume.diagnosis.historyDetail.targetPositionLabel")}</p>
          <p className="whitespace-pre-wrap text-sm">{record.job_desc}</p>
        </div>
      )}
      {record.result ? <MarkdownContent content={record.result} /> : <p>{t("resume.diagnosis.historyDetail.noResult")}</p>}
    </div>
  );
}

export function DiagnosisRecordDialog({ open, record, onOpenChange }: { open: boolean; record: DiagnosisRecord | null; onOpenChange: (o: boolean) => void }) {
  const { t } = useTranslation();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{t("resume.diagnosis.historyDetail.title")}</DialogTitle>
        </DialogHeader>
        {record && <DiagnosisRecordView record={record} />}
      </DialogContent>
    </Dialog>
  );
}

export interface ResumeDiagnosisHistoryDialogProps {
  open: boolean;
  resume: ResumeRecord | null;
  onOpenChange: (open: boolean) => void;
  onViewDetail?: (record: DiagnosisRecord) => void;
}

export function ResumeDiagnosisHistoryDialog({ open, resume, onOpenChange, onViewDetail }: ResumeDiagnosisHistoryDialogProps) {
  const { t } = useTranslation();
  const [page, setPage] = useState(1);
  const [detail, setDetail] = useState<DiagnosisRecord | null>(null);
  useEffect(() => {
    if (open) setPage(1);
  }, [open, resume?.id]);
  const query = useResumeDiagnosisHistoryByResume(
    { resumeId: resume?.id ?? 0 },
    { page, size: DIAGNOSIS_PAGE_SIZE },
    { query: { enabled: open && !!resume?.id } },
  );
  const { list, total } = readDiagnosisPage(query.data);
  const pages = pageCount(total);
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{t("resume.diagnosis.history.dialogTitle")}</DialogTitle>
        </DialogHeader>
        {query.isLoading ? (
          <p className="text-sm text-muted-foreground">{t("resume.diagnosis.history.loading")}</p>
        ) : query.isError ? (
          <p className="text-sm text-destructive">{t("resume.diagnosis.history.loadFailed")}</p>
        ) : list.length === 0 ? (
          <div className="py-6 text-center">
            <p className="font-medium">{t("resume.diagnosis.history.noRecords")}</p>
            <p className="text-sm text-muted-foreground">{t("resume.diagnosis.history.noRecordsDescription")}</p>
          </div>
        ) : (
          <div className="flex flex-col gap-2">
            {list.map((record) => (
              <DiagnosisRecordButton key={record.id} record={record} onClick={() => (onViewDetail ? onViewDetail(record) : setDetail(record))} />
            ))}
          </div>
        )}
        <DialogFooter className="items-center gap-2">
          <span className="text-sm text-muted-foreground">{t("resume.diagnosisHistory.pageInfo", { current: page, total: pages })}</span>
          <Button variant="outline" size="sm" disabled={page <= 1 || query.isFetching} onClick={() => setPage((p) => p - 1)}>
            {t("resume.diagnosisHistory.previous")}
          </Button>
          <Button variant="outline" size="sm" disabled={page >= pages || query.isFetching} onClick={() => setPage((p) => p + 1)}>
            {t("resume.diagnosisHistory.next")}
          </Button>
          <Button size="sm" onClick={() => onOpenChange(false)}>
            {t("resume.diagnosis.close")}
          </Button>
        </DialogFooter>
      </DialogContent>
      <DiagnosisRecordDialog open={detail !== null} record={detail} onOpenChange={(o) => !o && setDetail(null)} />
    </Dialog>
  );
}
