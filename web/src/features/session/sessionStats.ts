/** Figures of the statistics strip and the header clock, read from the record as stored. */
import { useEffect, useState } from "react";
import type { RecordInfo, StoredItem } from "./detailMessages";

export interface SessionStats {
  totalQuestions: number;
  validAnswers: number;
  /** Mean gap between consecutive questions, in whole seconds. */
  avgResponseTime: number;
  interviewerQuestions: number;
  candidateQuestions: number;
  maxInterval: number;
  /** Gaps shorter than this many seconds count as one continuing dialogue. */
  continuousDialogs: number;
}

export const CONTINUOUS_DIALOG_GAP_S = 30;

function roleOf(role: StoredItem["role"]): number | undefined {
  if (role === 1 || role === "1" || role === "interviewer") return 1;
  if (role === 2 || role === "2" || role === "candidate") return 2;
  return undefined;
}

export function computeSessionStats(items: readonly StoredItem[] | undefined): SessionStats {
  const list = items ?? [];
  // Stored items are not guaranteed to come in time order; unsorted, the gaps could go negative.
  const times = list
    .map((item) => item.create_time)
    .filter((time): time is number => typeof time === "number" && Number.isFinite(time))
    .sort((a, b) => a - b);
  const gaps = times.slice(1).map((time, index) => time - times[index]);
  const total = gaps.reduce((sum, gap) => sum + gap, 0);
  return {
    totalQuestions: list.length,
    validAnswers: list.filter((item) => typeof item.answer === "string" && item.answer !== "" && item.answer !== "no").length,
    avgResponseTime: gaps.length > 0 ? Math.round(total / gaps.length) : 0,
    interviewerQuestions: list.filter((item) => roleOf(item.role) === 1).length,
    candidateQuestions: list.filter((item) => roleOf(item.role) === 2).length,
    maxInterval: gaps.length > 0 ? Math.max(...gaps) : 0,
    continuousDialogs: gaps.filter((gap) => gap < CONTINUOUS_DIALOG_GAP_S).length,
  };
}

/** The stored duration, else the span between start and end; never negative. */
export function getRecordDuration(info: RecordInfo | undefined): number {
  if (!info) return 0;
  if (typeof info.duration === "number" && Number.isFinite(info.duration)) return Math.max(0, info.duration);
  const span = (info.end_time ?? 0) - (info.start_time ?? 0);
  return Number.isFinite(span) ? Math.max(0, span) : 0;
}

/** Seconds since `startTime` (Unix seconds), ticking every second while `running`. */
export function useElapsedSeconds(startTime: number | undefined, running: boolean): number {
  const compute = () => (typeof startTime === "number" && startTime > 0 ? Math.max(0, Math.floor(Date.now() / 1000) - startTime) : 0);
  const [elapsed, setElapsed] = useState(compute);
  useEffect(() => {
    setElapsed(compute());
    if (!running) return;
    const timer = window.setInterval(() => setElapsed(compute()), 1000);
    return () => window.clearInterval(timer);
    // compute reads only startTime.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [startTime, running]);
  return elapsed;
}
