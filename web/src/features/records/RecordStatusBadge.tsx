import { useTranslation } from "react-i18next";
import { RecordStatus } from "@/api/enums";
import { Badge } from "@/components/ui/badge";
import { mergeClassNames } from "@/lib/utils";

const STATUS_KEYS: Record<number, string> = {
  [RecordStatus.RecordStatusInProgress]: "interview.status.inProgress",
  [RecordStatus.RecordStatusReady]: "interview.status.ready",
  [RecordStatus.RecordStatusPause]: "interview.status.paused",
  [RecordStatus.RecordStatusFinish]: "interview.status.finished",
  [RecordStatus.RecordStatusDeleted]: "interview.status.deleted",
};

const OUTLINED: Record<number, string> = {
  [RecordStatus.RecordStatusInProgress]: "border-orange-500/40 bg-orange-500/10 text-orange-600 dark:text-orange-400",
  [RecordStatus.RecordStatusReady]: "border-blue-500/40 bg-blue-500/10 text-blue-600 dark:text-blue-400",
  [RecordStatus.RecordStatusPause]: "border-amber-500/40 bg-amber-500/10 text-amber-600 dark:text-amber-400",
  [RecordStatus.RecordStatusFinish]: "border-emerald-500/40 bg-emerald-500/10 text-emerald-600 dark:text-emerald-400",
  [RecordStatus.RecordStatusDeleted]: "border-rose-500/40 bg-rose-500/10 text-rose-600 dark:text-rose-400",
};

const FILLED: Record<number, string> = {
  [RecordStatus.RecordStatusInProgress]: "bg-orange-500 text-white",
  [RecordStatus.RecordStatusReady]: "bg-blue-500 text-white",
  [RecordStatus.RecordStatusPause]: "bg-yellow-500 text-white",
  [RecordStatus.RecordStatusFinish]: "bg-green-600 text-white",
  [RecordStatus.RecordStatusDeleted]: "bg-red-500 text-white",
};

const MUTED = "border-border bg-muted text-muted-foreground";

export function recordStatusKey(status: number): string {
  return STATUS_KEYS[status] ?? "common.none";
}

/** The outlined badge of the record lists. */
export function RecordStatusBadge({ status }: { status: number }) {
  const { t } = useTranslation();
  return (
    <Badge variant="outline" className={mergeClassNames("min-w-[4.5rem] justify-center whitespace-nowrap", OUTLINED[status] ?? MUTED)}>
      {t(recordStatusKey(status))}
    </Badge>
  );
}

/** The filled badge of the plain interview list. */
export function InterviewRecordStatusBadge({ status }: { status: number }) {
  const { t } = useTranslation();
  return (
    <Badge className={mergeClassNames("justify-center whitespace-nowrap border-transparent hover:opacity-90", FILLED[status] ?? MUTED)}>
      {t(recordStatusKey(status))}
    </Badge>
  );
}
