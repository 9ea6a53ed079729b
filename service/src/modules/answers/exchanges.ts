import type { Db } from "../../db/index.js";
import { insertRecordItem, ItemRole } from "../../domain/records.js";
import type { AnsweredExchange } from "./stream.js";

/** The answer that marks a text as not being an interviewer's question. */
const NOT_A_QUESTION = "no";

export interface AskedQuestion {
  question: string;
  images: string[];
  /** 1 a spoken or typed question, 2 a screenshot question. */
  type: number;
  /** When the question was asked (Unix seconds); the item's time. */
  askedAt: number;
  /** The exchange's id, as its pieces reached the record's viewers. */
  sessionId: string;
}

/**
 * Keeps an answered exchange with its record, so the record reopens with the conversation. A text the
 * answer marks as no question is kept as the candidate's words, without the marker as an answer.
 */
export function keepExchange(db: Db, recordId: number, exchange: AnsweredExchange, asked: AskedQuestion): void {
  const candidate = exchange.answer === NOT_A_QUESTION;
  insertRecordItem(db, recordId, {
    question: asked.question,
    answer: candidate ? "" : exchange.answer,
    role: candidate ? ItemRole.Candidate : ItemRole.Interviewer,
    type: asked.type,
    think: exchange.think,
    images: asked.images,
    toolTrace: exchange.toolTrace,
    sessionId: asked.sessionId,
    createTime: asked.askedAt,
  });
}
