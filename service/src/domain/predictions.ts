import type { Db } from "../db/index.js";
import { parseJsonColumn } from "../db/index.js";
import { notFound } from "../http/errors.js";

export interface PredictionRow {
  id: number;
  user_id: number;
  resume_id: number | null;
  resume_name: string;
  job_desc: string;
  questions: string;
  failed_message: string | null;
  created_at: number;
}

/** Seconds a new prediction waits in the queue, then spends preparing, on the service clock. */
export const PREDICTION_QUEUE_SECONDS = 3;
export const PREDICTION_PREPARE_SECONDS = 15;

export const PredictionStatus = { Queued: 1, Preparing: 2, Ready: 3, Failed: 4 } as const;

/**
 * The status follows from the record's age, so moving the service clock moves every prediction along
 * without a worker; a stored failure wins over the clock.
 */
export function predictionStatus(row: PredictionRow, now: number): number {
  if (row.failed_message !== null) return PredictionStatus.Failed;
  const age = now - row.created_at;
  if (age < PREDICTION_QUEUE_SECONDS) return PredictionStatus.Queued;
  if (age < PREDICTION_QUEUE_SECONDS + PREDICTION_PREPARE_SECONDS) return PredictionStatus.Preparing;
  return PredictionStatus.Ready;
}

const display = (seconds: number) => new Date(seconds * 1000).toISOString().replace("T", " ").slice(0, 19);

export function predictionListEntry(row: PredictionRow, now: number) {
  const status = predictionStatus(row, now);
  const questions = parseJsonColumn<unknown[]>(row.questions, []);
  return {
    id: row.id,
    status,
    resume_name: row.resume_name,
    job_desc: row.job_desc,
    created_at: display(row.created_at),
    question_count: status === PredictionStatus.Ready ? questions.length : 0,
  };
}

export function predictionDetail(row: PredictionRow, now: number) {
  const status = predictionStatus(row, now);
  const ready = status === PredictionStatus.Ready;
  const questions = parseJsonColumn<{ question: string; answer: string; follow_up_questions: string[] }[]>(row.questions, []);
  return {
    id: row.id,
    status,
    resume_name: row.resume_name,
    job_desc: row.job_desc,
    created_at: display(row.created_at),
    finished_at: ready ? display(row.created_at + PREDICTION_QUEUE_SECONDS + PREDICTION_PREPARE_SECONDS) : "",
    error_message: row.failed_message ?? "",
    questions: ready
      ? questions.map((q) => ({ question: q.question, answer_idea: q.answer, follow_up_questions: q.follow_up_questions }))
      : [],
  };
}

export function ownPrediction(db: Db, userId: number, id: number): PredictionRow {
  const row = db.prepare("SELECT * FROM predictions WHERE id = ? AND user_id = ?").get(id, userId) as PredictionRow | undefined;
  if (!row) throw notFound("Prediction not found");
  return row;
}
