import { useEffect, useState } from "react";
import { keepPreviousData } from "@tanstack/react-query";
import { CircleAlert, Plus, RotateCcw, Target } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { useCopilotRecord } from "@/api/endpoints";
import { toUserErrorMessageOr } from "@/api/errors";
import type { CopilotRecordReply, RecordListEntry } from "@/api/types";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Pagination } from "@/components/ui/pagination";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { useAuth } from "@/features/auth";
import { getInterviewRoute, useStartInterviewModal } from "@/features/interviewStart";
import { EmptyState, PageContainer, PageHeader, pageCardClass } from "@/features/layout";
import { getPageCount } from "@/lib/pagination";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { mergeClassNames } from "@/lib/utils";
import { keepFromMeLocation, resolveTarget, useNavigate } from "@/router";
import { CompanyText, PositionText, RecordPointsText, ToneDot } from "./RecordCells";
import { openOnKey } from "./RecordRowActions";
import { InterviewRecordStatusBadge } from "./RecordStatusBadge";
import { RECORD_LIST_PAGE_SIZE, WIDE_SCREEN_QUERY, formatRecordStartTime } from "./recordListModel";
import { useDeleteInterviewModal } from "./useDeleteInterviewModal";

const COLUMNS = [
  { key: "interview.table.company", width: 150 },
  { key: "interview.table.position", width: 150 },
  { key: "interview.table.status", width: 100 },
  { key: "interview.table.startTime", width: 180 },
  { key: "user.pointsColumn", width: 110 },
  { key: "interview.table.actions", width: 160, centred: true },
] as const;

function StartTime({ seconds }: { seconds: number }) {
  return (
    <span className="flex items-center gap-2 whitespace-nowrap">
      <ToneDot tone="green" />
      {formatRecordStartTime(seconds)}
    </span>
  );
}

interface RowProps {
  entry: RecordListEntry;
  onOpen: (entry: RecordListEntry) => void;
  onDelete: (entry: RecordListEntry) => void;
}

function RowButtons({ entry, onOpen, onDelete, className }: RowProps & { className?: string }) {
  const { t } = useTranslation();
  return (
    <div className={mergeClassNames("flex items-center justify-center gap-1", className)}>
      <Button
        size="sm"
        variant="outline"
        onClick={(event) => {
          event.stopPropagation();
          onOpen(entry);
        }}
      >
        {t("common.details")}
      </Button>
      <Button
        size="sm"
        variant="ghost"
        className="text-destructive hover:text-destructive"
        onClick={(event) => {
          event.stopPropagation();
          onDelete(entry);
        }}
      >
        {t("common.delete")}
      </Button>
    </div>
  );
}

function RecordsTable({ records, ...handlers }: Omit<RowProps, "entry"> & { records: RecordListEntry[] }) {
  const { t } = useTranslation();
  return (
    <Table className="table-fixed">
      <TableHeader>
        <TableRow className="hover:bg-transparent">
          {COLUMNS.map((column) => (
            <TableHead key={column.key} style={{ width: column.width }} className={"centred" in column ? "text-center" : undefined}>
              {t(column.key)}
            </TableHead>
          ))}
        </TableRow>
      </TableHeader>
      <TableBody>
        {records.map((entry) => (
          <TableRow
            key={entry.id}
            data-testid="interview-record-row"
            className="cursor-pointer"
            onClick={() => handlers.onOpen(entry)}
          >
            <TableCell className="truncate">
              <CompanyText company={entry.company} />
            </TableCell>
            <TableCell>
              <PositionText position={entry.position} />
            </TableCell>
            <TableCell>
              <InterviewRecordStatusBadge status={entry.status} />
            </TableCell>
            <TableCell>
              <StartTime seconds={entry.start_time} />
            </TableCell>
            <TableCell>
              <RecordPointsText consumeTime={entry.consume_time} />
            </TableCell>
            <TableCell>
              <RowButtons entry={entry} {...handlers} />
            </TableCell>
          </TableRow>
        ))}
      </TableBody>
    </Table>
  );
}

function RecordsCards({ records, ...handlers }: Omit<RowProps, "entry"> & { records: RecordListEntry[] }) {
  const { t } = useTranslation();
  return (
    <ul className="flex flex-col gap-3 p-3">
      {records.map((entry) => (
        <li key={entry.id}>
          <div
            tabIndex={0}
            data-testid="interview-record-card"
            className="flex cursor-pointer flex-col gap-3 rounded-2xl border bg-background p-4 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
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
              <InterviewRecordStatusBadge status={entry.status} />
            </div>
            <dl className="flex flex-wrap gap-x-6 gap-y-2 text-muted-foreground">
              <div>
                <dt className="text-xs">{t("interview.table.startTime")}</dt>
                <dd className="text-foreground">
                  <StartTime seconds={entry.start_time} />
                </dd>
              </div>
              <div>
                <dt className="text-xs">{t("user.points")}</dt>
                <dd className="text-foreground">
                  <RecordPointsText consumeTime={entry.consume_time} />
                </dd>
              </div>
            </dl>
            <RowButtons entry={entry} {...handlers} className="justify-start border-t pt-3" />
          </div>
        </li>
      ))}
    </ul>
  );
}

/** The plain list of every record at "/interview": no search or filters, credits instead of time. */
export function InterviewRecordsPage() {
  const { t } = useTranslation();
  const wide = useMediaQuery(WIDE_SCREEN_QUERY);
  const { isAuthenticated } = useAuth();
  const { open: openStart } = useStartInterviewModal();
  const { open: openDelete } = useDeleteInterviewModal();
  const navigate = useNavigate();
  const { search } = useLocation();
  const [pageIndex, setPageIndex] = useState(0);

  const query = useCopilotRecord<CopilotRecordReply>(
    { page: pageIndex + 1, size: RECORD_LIST_PAGE_SIZE },
    { query: { enabled: isAuthenticated, placeholderData: keepPreviousData } },
  );
  const reply = isAuthenticated ? query.data : undefined;
  const count = typeof reply?.count === "number" ? reply.count : 0;
  const records: RecordListEntry[] = Array.isArray(reply?.records) ? reply.records : [];
  const totalPages = Math.ceil(count / RECORD_LIST_PAGE_SIZE);
  const settled = reply !== undefined && !query.isPlaceholderData;

  useEffect(() => {
    // After deleting the last row of the last page, show the page that still has rows.
    const last = getPageCount(count, RECORD_LIST_PAGE_SIZE) - 1;
    if (settled && pageIndex > last) setPageIndex(last);
  }, [settled, count, pageIndex]);

  const openRecord = (entry: RecordListEntry) =>
    navigate(keepFromMeLocation(search, resolveTarget(getInterviewRoute("interview"), { slug: entry.id })));
  // The interview texts of the dialog: this list does not tell the record's type.
  const deleteRecord = (entry: RecordListEntry) => openDelete({ interviewId: entry.id });

  if (isAuthenticated && reply === undefined) {
    if (!query.isError) return null;
    return (
      <PageContainer>
        <EmptyState
          icon={<CircleAlert aria-hidden="true" />}
          title={t("recordList.errorTitle")}
          description={toUserErrorMessageOr(query.error, t("recordList.errorDescription"))}
          action={
            <Button variant="outline" onClick={() => void query.refetch()}>
              <RotateCcw aria-hidden="true" />
              {t("recordList.retry")}
            </Button>
          }
        />
      </PageContainer>
    );
  }

  const startButton = (
    <Button onClick={() => openStart()}>
      <Plus aria-hidden="true" />
      {t("buttons.startInterview")}
    </Button>
  );
  const total = t("interview.totalRecords", { count });

  return (
    <PageContainer data-testid="interview-records-page">
      <div className="mb-2 flex flex-wrap items-center gap-2">
        <Badge variant="secondary">{t("interview.recordsBadge")}</Badge>
        <span className="rounded-full bg-muted px-3 py-0.5 text-xs text-muted-foreground" data-testid="interview-total-chip">
          {total}
        </span>
      </div>
      <PageHeader title={t("interview.title")} description={t("interview.description")} action={startButton} />
      <div className={mergeClassNames(pageCardClass, "overflow-hidden")}>
        {records.length === 0 && count === 0 ? (
          <EmptyState
            icon={<Target aria-hidden="true" />}
            title={t("interview.empty.title")}
            description={t("interview.empty.description")}
            action={
              <Button onClick={() => openStart()}>
                <Plus aria-hidden="true" />
                {t("interview.empty.startButton")}
              </Button>
            }
          />
        ) : wide ? (
          <RecordsTable records={records} onOpen={openRecord} onDelete={deleteRecord} />
        ) : (
          <RecordsCards records={records} onOpen={openRecord} onDelete={deleteRecord} />
        )}
      </div>
      <div className="mt-4 flex flex-col items-center gap-3 md:flex-row md:justify-between">
        <p className="text-sm text-muted-foreground">{total}</p>
        {totalPages > 1 && (
          <Pagination
            className="md:w-auto"
            currentPage={Math.min(pageIndex, totalPages - 1)}
            setCurrentPage={setPageIndex}
            totalPages={totalPages}
          />
        )}
      </div>
    </PageContainer>
  );
}
