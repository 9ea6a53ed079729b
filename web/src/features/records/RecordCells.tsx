import { useTranslation } from "react-i18next";
import { getJobCategoryStyle } from "@/features/jobs";
import { formatDuration } from "@/lib/formatDuration";
import { mergeClassNames } from "@/lib/utils";
import type { RecordListEntry } from "@/api/types";
import { durationTone, formatRecordPoints, pointsTone, recordDurationSeconds, type Tone } from "./recordListModel";

const DOT: Record<Tone, string> = {
  orange: "bg-orange-500",
  blue: "bg-blue-500",
  green: "bg-emerald-500",
};

export function ToneDot({ tone, className }: { tone: Tone; className?: string }) {
  return <span aria-hidden="true" className={mergeClassNames("inline-block h-2 w-2 shrink-0 rounded-full", DOT[tone], className)} />;
}

export function CompanyText({ company }: { company: string }) {
  const { t } = useTranslation();
  return (
    <span className="block truncate font-medium" title={company || undefined}>
      {company || t("common.none")}
    </span>
  );
}

export function PositionText({ position }: { position: string }) {
  const { t } = useTranslation();
  return (
    <span className="flex min-w-0 items-center gap-1.5">
      {getJobCategoryStyle(position)}
      <span className="truncate" title={position || undefined}>
        {position || t("common.none")}
      </span>
    </span>
  );
}

export function DurationText({ entry }: { entry: Pick<RecordListEntry, "duration" | "consume_time"> }) {
  const seconds = recordDurationSeconds(entry);
  return (
    <span className="flex items-center gap-2">
      <ToneDot tone={durationTone(seconds)} />
      {formatDuration(seconds)}
    </span>
  );
}

/** Credits used by a record, on the plain lists. */
export function RecordPointsText({ consumeTime }: { consumeTime: unknown }) {
  const { t } = useTranslation();
  return (
    <span className="flex items-center gap-2 whitespace-nowrap">
      <ToneDot tone={pointsTone(consumeTime)} />
      {t("interview.pointsValue", { points: formatRecordPoints(consumeTime) })}
    </span>
  );
}
