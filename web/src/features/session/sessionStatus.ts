/** How the session page names the record's state. */
import { RecordStatus } from "@/api/enums";

export type SessionStatusKind = "ready" | "live" | "paused" | "finished" | "error";

export function sessionStatusKind(status: number | undefined): SessionStatusKind {
  switch (status) {
    case RecordStatus.RecordStatusReady:
      return "ready";
    case RecordStatus.RecordStatusInProgress:
      return "live";
    case RecordStatus.RecordStatusPause:
      return "paused";
    case RecordStatus.RecordStatusFinish:
      return "finished";
    default:
      // A deleted record, or a status this page does not know, is not shown as any of the above.
      return "error";
  }
}

const TITLES: Record<SessionStatusKind, [writtenTest: string, interview: string]> = {
  live: ["interview.writtenTestInProgress", "interview.interviewInProgress"],
  finished: ["interview.writtenTestFinished", "interview.interviewFinished"],
  ready: ["interview.writtenTestReady", "interview.interviewReady"],
  paused: ["interview.writtenTestPaused", "interview.interviewPaused"],
  error: ["interview.writtenTestError", "interview.interviewError"],
};

export function sessionStatusTitleKey(kind: SessionStatusKind, isInterview: boolean): string {
  return TITLES[kind][isInterview ? 1 : 0];
}

/** The header clock: nothing before the start, the running time of a live interview, else the stored duration. */
export function clockMode(kind: SessionStatusKind, isInterview: boolean): "none" | "elapsed" | "duration" {
  if (kind === "ready") return "none";
  if (kind === "live" && isInterview) return "elapsed";
  return "duration";
}
