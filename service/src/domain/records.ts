import type { Db } from "../db/index.js";
import { parseJsonColumn } from "../db/index.js";
import { notFound } from "../http/errors.js";
import { recordTranslations } from "./translations.js";

export const RecordStatus = {
  InProgress: 1,
  Finish: 2,
  Ready: 3,
  Pause: 4,
  Deleted: 9,
} as const;

export const InterviewType = { Interview: 1, WrittenTest: 2 } as const;

/** Who said an item's question text, as stored. */
export const ItemRole = { Interviewer: "interviewer", Candidate: "candidate" } as const;

export interface RecordRow {
  id: number;
  user_id: number;
  interview_type: number;
  status: number;
  company: string;
  position: string;
  language_name: string;
  language_code: string;
  resume_id: number | null;
  knowledge_group_id: number | null;
  hotword_group_id: number | null;
  job_desc: string;
  style_prompt: string;
  question_translation_language: string;
  answer_translation_language: string;
  /** Raised on every change of the two languages above. */
  translation_revision: number;
  fast_response: number;
  created_at: number;
  start_time: number;
  end_time: number | null;
  last_active_at: number | null;
  duration: number;
  consume_time: number;
}

export interface RecordItemRow {
  id: number;
  record_id: number;
  question: string;
  answer: string;
  role: string;
  type: number;
  think: string;
  images: string;
  tool_trace: string | null;
  session_id: string;
  create_time: number;
}

/** One exchange of a session as it is stored; JSON fields are kept as values until written. */
export interface NewRecordItem {
  question: string;
  answer: string;
  role: string;
  type: number;
  think: string;
  images: unknown[];
  toolTrace: unknown;
  /** Names the one question-and-answer exchange the item holds. */
  sessionId: string;
  createTime: number;
}

export function insertRecordItem(db: Db, recordId: number, item: NewRecordItem): number {
  const info = db
    .prepare(
      `INSERT INTO record_items (record_id, question, answer, role, type, think, images, tool_trace, session_id, create_time)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(
      recordId,
      item.question,
      item.answer,
      item.role,
      item.type,
      item.think,
      JSON.stringify(item.images),
      item.toolTrace === null || item.toolTrace === undefined ? null : JSON.stringify(item.toolTrace),
      item.sessionId,
      item.createTime,
    );
  return Number(info.lastInsertRowid);
}

/** A user's own record that is not deleted; anything else reads as missing, whoever owns it. */
export function ownRecord(db: Db, userId: number, recordId: number): RecordRow {
  const row = db
    .prepare("SELECT * FROM records WHERE id = ? AND user_id = ? AND status != ?")
    .get(recordId, userId, RecordStatus.Deleted) as RecordRow | undefined;
  if (!row) throw notFound("Record not found");
  return row;
}

export function isRunning(status: number): boolean {
  return status === RecordStatus.InProgress || status === RecordStatus.Pause;
}

/** Ends a record that is not finished yet: the time it ran becomes its duration and its use. */
export function finishRecord(db: Db, record: RecordRow, now: number): { end_time: number; duration: number } {
  const duration = isRunning(record.status) ? Math.max(0, now - record.start_time) : 0;
  db.prepare("UPDATE records SET status = ?, end_time = ?, duration = ?, consume_time = ? WHERE id = ?").run(
    RecordStatus.Finish,
    now,
    duration,
    duration,
    record.id,
  );
  return { end_time: now, duration };
}

export function recordDetail(db: Db, record: RecordRow) {
  const items = db
    .prepare("SELECT * FROM record_items WHERE record_id = ? ORDER BY create_time, id")
    .all(record.id) as RecordItemRow[];
  return {
    record_id: record.id,
    language_code: record.language_code,
    info: {
      id: record.id,
      status: record.status,
      type: record.interview_type,
      fast_response: record.fast_response === 1,
      job_desc: record.job_desc,
      company: record.company,
      position: record.position,
      language_name: record.language_name,
      style_prompt: record.style_prompt,
      resume_id: record.resume_id ?? 0,
      knowledge_group_id: record.knowledge_group_id ?? 0,
      hotword_group_id: record.hotword_group_id ?? 0,
      question_translation_language: record.question_translation_language,
      answer_translation_language: record.answer_translation_language,
      translation_revision: record.translation_revision,
      start_time: record.start_time,
      end_time: record.end_time ?? 0,
      duration: record.duration,
      consume_time: record.consume_time,
    },
    details: items.map((item) => ({
      question: item.question,
      answer: item.answer,
      create_time: item.create_time,
      role: item.role,
      images: parseJsonColumn<unknown[]>(item.images, []),
      type: item.type,
      think: item.think,
      tool_trace: parseJsonColumn<unknown>(item.tool_trace, null),
      session_id: item.session_id,
    })),
    translations: recordTranslations(db, record.id),
  };
}

export function listEntry(record: RecordRow) {
  return {
    id: record.id,
    company: record.company,
    position: record.position,
    status: record.status,
    type: record.interview_type,
    start_time: record.start_time,
    duration: record.duration,
    consume_time: record.consume_time,
  };
}
