import { Clock, Timer } from "lucide-react";
import { Skeleton } from "@/components/ui/skeleton";
import type { RecordListEntry } from "@/api/types";
import { CompanyText, DurationText, PositionText } from "./RecordCells";
import { RecordRowActions, openOnKey, type RecordRowHandlers } from "./RecordRowActions";
import { RecordStatusBadge } from "./RecordStatusBadge";
import { formatRecordListTime } from "./recordListModel";

export function RecordCardsSkeleton() {
  return (
    <div className="flex flex-col gap-3 p-3" data-testid="record-list-skeleton">
      {Array.from({ length: 4 }, (_, index) => (
        <div key={index} className="space-y-3 rounded-2xl border p-4">
          <Skeleton className="h-5 w-1/2" />
          <Skeleton className="h-4 w-2/3" />
          <Skeleton className="h-4 w-1/3" />
        </div>
      ))}
    </div>
  );
}

export function RecordCards({ records, ...handlers }: RecordRowHandlers & { records: RecordListEntry[] }) {
  return (
    <ul className="flex flex-col gap-3 p-3">
      {records.map((entry) => (
        <li key={entry.id}>
          <div
            tabIndex={0}
            data-testid="record-card"
            data-record-id={entry.id}
            className="flex cursor-pointer flex-col gap-3 rounded-2xl border bg-background p-4 text-sm transition-colors hover:bg-muted/40 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
            onClick={() => handlers.onOpen(entry)}
            onKeyDown={(event) => openOnKey(event, () => handlers.onOpen(entry))}
          >
            <div className="flex items-start justify-between gap-3">
              <div className="flex min-w-0 flex-col gap-1">
                <CompanyText company={entry.company} />
                <span className="text-muted-foreground">
                  <PositionText position={entry.position} />
                </span>
              </div>
              <RecordStatusBadge status={entry.status} />
            </div>
            <div className="flex flex-wrap gap-x-4 gap-y-1 text-muted-foreground">
              <span className="flex items-center gap-1.5 tabular-nums">
                <Clock aria-hidden="true" className="h-3.5 w-3.5" />
                {formatRecordListTime(entry.start_time)}
              </span>
              <span className="flex items-center gap-1.5">
                <Timer aria-hidden="true" className="h-3.5 w-3.5" />
                <DurationText entry={entry} />
              </span>
            </div>
            <RecordRowActions entry={entry} {...handlers} className="flex-wrap border-t pt-3" />
          </div>
        </li>
      ))}
    </ul>
  );
}
