import { useTranslation } from "react-i18next";
import { Skeleton } from "@/components/ui/skeleton";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import type { RecordListEntry } from "@/api/types";
import { CompanyText, DurationText, PositionText } from "./RecordCells";
import { RecordRowActions, openOnKey, type RecordRowHandlers } from "./RecordRowActions";
import { RecordStatusBadge } from "./RecordStatusBadge";
import { formatRecordListTime } from "./recordListModel";

const COLUMNS = [
  { key: "interview.table.company", width: "18%" },
  { key: "interview.table.position", width: "22%" },
  { key: "interview.table.status", width: "12%" },
  { key: "interview.table.startTime", width: "18%" },
  { key: "interview.table.duration", width: "13%" },
  { key: "interview.table.actions", width: "17%" },
] as const;

function Head() {
  const { t } = useTranslation();
  return (
    <TableHeader>
      <TableRow className="hover:bg-transparent">
        {COLUMNS.map(({ key, width }) => (
          <TableHead key={key} style={{ width }}>
            {t(key)}
          </TableHead>
        ))}
      </TableRow>
    </TableHeader>
  );
}

export function RecordTableSkeleton() {
  return (
    <Table className="table-fixed" data-testid="record-list-skeleton">
      <Head />
      <TableBody>
        {Array.from({ length: 6 }, (_, row) => (
          <TableRow key={row} className="hover:bg-transparent">
            {COLUMNS.map(({ key }) => (
              <TableCell key={key}>
                <Skeleton className="h-5 w-4/5" />
              </TableCell>
            ))}
          </TableRow>
        ))}
      </TableBody>
    </Table>
  );
}

export function RecordTable({ records, ...handlers }: RecordRowHandlers & { records: RecordListEntry[] }) {
  return (
    <Table className="min-w-[760px] table-fixed">
      <Head />
      <TableBody>
        {records.map((entry) => (
          <TableRow
            key={entry.id}
            tabIndex={0}
            data-testid="record-row"
            data-record-id={entry.id}
            className="cursor-pointer focus-visible:bg-muted/50 focus-visible:outline-none"
            onClick={() => handlers.onOpen(entry)}
            onKeyDown={(event) => openOnKey(event, () => handlers.onOpen(entry))}
          >
            <TableCell className="truncate">
              <CompanyText company={entry.company} />
            </TableCell>
            <TableCell>
              <PositionText position={entry.position} />
            </TableCell>
            <TableCell>
              <RecordStatusBadge status={entry.status} />
            </TableCell>
            <TableCell className="whitespace-nowrap tabular-nums">{formatRecordListTime(entry.start_time)}</TableCell>
            <TableCell>
              <DurationText entry={entry} />
            </TableCell>
            <TableCell>
              <RecordRowActions entry={entry} {...handlers} iconOnly />
            </TableCell>
          </TableRow>
        ))}
      </TableBody>
    </Table>
  );
}
