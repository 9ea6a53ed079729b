/**
 * The rules of the record lists, free of React: which modes exist, what a query asks the service,
 * how a row's status, duration and credits read.
 */
import dayjs from "@/lib/dayjs";
import { FileText, MessagesSquare, type LucideIcon } from "lucide-react";
import { RecordStatus } from "@/api/enums";
import type { CopilotRecordParams, RecordListEntry } from "@/api/types";

export type RecordListMode = "interview" | "writtenTest";

export interface RecordListModeConfig {
  recordType: 1 | 2;
  icon: LucideIcon;
  titleKey: string;
  descriptionKey: string;
  startButtonKey: string;
  emptyTitleKey: string;
  emptyDescriptionKey: string;
  emptyStartButtonKey: string;
  totalRecordsKey: string;
}

export const RECORD_LIST_MODES: Readonly<Record<RecordListMode, RecordListModeConfig>> = {
  interview: {
    recordType: 1,
    icon: MessagesSquare,
    titleKey: "interview.title",
    descriptionKey: "interview.description",
    startButtonKey: "buttons.startInterview",
    emptyTitleKey: "interview.empty.title",
    emptyDescriptionKey: "interview.empty.description",
    emptyStartButtonKey: "interview.empty.startButton",
    totalRecordsKey: "interview.totalRecords",
  },
  writtenTest: {
    recordType: 2,
    icon: FileText,
    titleKey: "writtenTest.title",
    descriptionKey: "writtenTest.description",
    startButtonKey: "buttons.startWrittenTest",
    emptyTitleKey: "writtenTest.empty.title",
    emptyDescriptionKey: "writtenTest.empty.description",
    emptyStartButtonKey: "writtenTest.empty.startButton",
    totalRecordsKey: "writtenTest.totalRecords",
  },
};

export const RECORD_LIST_PAGE_SIZE = 10;

/** From here the lists are tables; below they are cards. */
export const WIDE_SCREEN_QUERY = "(min-width: 768px)";

export type RecordStatusFilter = "all" | 1 | 2 | 3;
export type RecordSortOrder = "desc" | "asc";

export const RECORD_STATUS_FILTERS: readonly { value: RecordStatusFilter; labelKey: string }[] = [
  { value: "all", labelKey: "recordList.statusAll" },
  { value: RecordStatus.RecordStatusInProgress, labelKey: "recordList.statusInProgress" },
  { value: RecordStatus.RecordStatusReady, labelKey: "recordList.statusReady" },
  { value: RecordStatus.RecordStatusFinish, labelKey: "recordList.statusFinished" },
];

/** A phone can follow a record only while it may still run. */
export function isRecordSyncable(status: number): boolean {
  return status !== RecordStatus.RecordStatusFinish && status !== RecordStatus.RecordStatusDeleted;
}

/** The label of a row's first button. */
export function recordActionKey(status: number): string {
  if (status === RecordStatus.RecordStatusInProgress || status === RecordStatus.RecordStatusPause) {
    return "recordList.action.continue";
  }
  if (status === RecordStatus.RecordStatusReady) return "recordList.action.enter";
  return "recordList.action.details";
}

export interface RecordListQuery {
  pageIndex: number;
  mode: RecordListMode;
  keyword: string;
  status: RecordStatusFilter;
  sortOrder: RecordSortOrder;
}

/** The query parameters; those without a value are left out rather than sent empty. */
export function buildRecordListParams({ pageIndex, mode, keyword, status, sortOrder }: RecordListQuery): CopilotRecordParams {
  const params: CopilotRecordParams = {
    page: pageIndex + 1,
    size: RECORD_LIST_PAGE_SIZE,
    type: RECORD_LIST_MODES[mode].recordType,
  };
  if (keyword !== "") params.keyword = keyword;
  if (status !== "all") params.status = status;
  params.sort_order = sortOrder;
  return params;
}

function finiteOrZero(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** Seconds taken: `duration` when the service sent one (even 0), else `consume_time`. */
export function recordDurationSeconds(entry: Pick<RecordListEntry, "duration" | "consume_time">): number {
  const seconds = typeof entry.duration === "number" && Number.isFinite(entry.duration) ? entry.duration : finiteOrZero(entry.consume_time);
  return Math.max(0, seconds);
}

export type Tone = "orange" | "blue" | "green";

/** Short sessions orange (below 30 minutes), long ones green (above 90 minutes). */
export function durationTone(seconds: number): Tone {
  if (seconds < 1800) return "orange";
  if (seconds > 5400) return "green";
  return "blue";
}

function minutesOf(consumeSeconds: unknown): number {
  return finiteOrZero(consumeSeconds) / 60;
}

/** Credits used: one per minute, to one decimal without a trailing ".0" (125 s → "2.1", 120 s → "2"). */
export function formatRecordPoints(consumeSeconds: unknown): string {
  return String(Math.round(minutesOf(consumeSeconds) * 10) / 10);
}

/** The tone of a credit figure, judged on the unrounded minutes. */
export function pointsTone(consumeSeconds: unknown): Tone {
  const minutes = minutesOf(consumeSeconds);
  if (minutes < 30) return "orange";
  if (minutes > 90) return "green";
  return "blue";
}

/** "2026-03-01 14:05", local time. */
export function formatRecordListTime(unixSeconds: number): string {
  return dayjs.unix(unixSeconds).format("YYYY-MM-DD HH:mm");
}

/** "Mar 1, 2026 2:05 PM", local time, in English. */
export function formatRecordStartTime(unixSeconds: number): string {
  return dayjs.unix(unixSeconds).format("MMM D, YYYY h:mm A");
}
