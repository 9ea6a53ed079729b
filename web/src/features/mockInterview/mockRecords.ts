import { JOB_TAXONOMY } from "@/features/jobs";
import { isResumableMockStatus, type MockRecord } from "./mockTypes";

export const MOCK_RECORDS_PAGE_SIZE = 10;
export const mockRecordsQueryKey = (pageIndex: number) => ["realtimeMockRecord", pageIndex, MOCK_RECORDS_PAGE_SIZE] as const;
export const mockDetailQueryKey = (id: number) => ["realtimeMockDetail", id] as const;

export function getMockRecordLink(record: Pick<MockRecord, "id" | "position" | "status">): string {
  if (isResumableMockStatus(record.status)) {
    return `/mock-interview/${encodeURIComponent(record.position)}?resume=1&sessionId=${record.id}`;
  }
  return `/mock-interview-record/${record.id}`;
}

const EMOJI_RULES: [string[], string][] = [
  [["backend", "platform", "systems"], "☕"],
  [["frontend", "mobile", "client"], "💻"],
  [["qa", "test"], "🧪"],
  [["ai", "data", "machine", "algorithm"], "🤖"],
  [["security", "devops", "infra"], "🛡️"],
  [["product"], "📋"],
  [["design"], "🎨"],
  [["game"], "🎮"],
  [["hardware", "embedded"], "🔧"],
];

export function getPositionEmoji(category: string): string {
  const text = category.toLowerCase();
  return EMOJI_RULES.find(([words]) => words.some((w) => text.includes(w)))?.[1] ?? "💼";
}

/**
 * Seconds an interview lasted, or null while it has no end: a running interview must not show a
 * negative duration or negative points.
 */
export function mockDurationSeconds(record: Pick<MockRecord, "start_time" | "end_time">): number | null {
  const { start_time: start, end_time: end } = record;
  if (typeof end !== "number" || !Number.isFinite(end) || end <= 0 || !Number.isFinite(start)) return null;
  return Math.max(0, end - start);
}

/** Half a point per minute, one decimal, no trailing zeros; null while the interview has no end. */
export function mockPoints(record: Pick<MockRecord, "start_time" | "end_time">): number | null {
  const seconds = mockDurationSeconds(record);
  if (seconds === null) return null;
  return Math.round((seconds / 60) * 0.5 * 10) / 10;
}

export interface PositionEntry {
  name: string;
  category: string;
  emoji: string;
}

/** Every leaf position of the taxonomy, in order, with its sub-category. */
export function mockPositionEntries(): PositionEntry[] {
  return JOB_TAXONOMY.flatMap((category) =>
    category.children.flatMap((sub) => sub.children.map((p) => ({ name: p.name, category: sub.name, emoji: getPositionEmoji(sub.name) }))),
  );
}

/** At most five page buttons around the current page. */
export function pagerPages(current: number, total: number): number[] {
  const count = Math.min(5, total);
  let first: number;
  if (total <= 5 || current <= 3) first = 1;
  else if (current >= total - 2) first = total - 4;
  else first = current - 2;
  return Array.from({ length: count }, (_, i) => first + i);
}
