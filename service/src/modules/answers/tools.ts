import type { IncomingMessage } from "node:http";
import type { Db } from "../../db/index.js";
import type { ServiceConfig } from "../../config.js";
import { serviceBaseUrl } from "../../http/baseUrl.js";
import { drawToolImage, keepToolImage, toolImagePath } from "../../domain/toolImages.js";
import type { RecordRow } from "../../domain/records.js";
import { TOOL_IDS, type AnswerFlags, type ImageMaker, type ToolId } from "./generate.js";

/** The tool switches one answer request carries, as the service reads them. */
export interface RequestedTools {
  webSearch: boolean;
  calculator: boolean;
  codeInterpreter: boolean;
  imageProcess: boolean;
}

/** The record's knowledge snippets a recall step reports; none when the record names no knowledge base. */
export function recallKnowledge(db: Db, record: RecordRow): { question: string; answer: string }[] {
  if (record.knowledge_group_id === null || record.knowledge_group_id === undefined) return [];
  return db
    .prepare("SELECT question, answer, content FROM knowledge_items WHERE group_id = ? ORDER BY id LIMIT 3")
    .all(record.knowledge_group_id)
    .map((row) => {
      const r = row as { question: string; answer: string; content: string };
      return r.question !== "" ? { question: r.question, answer: r.answer } : { question: "", answer: r.content };
    });
}

/** A test script may name the tools the next answer runs, whatever the request asked for. */
export function flagsFor(requested: RequestedTools, knowledge: AnswerFlags["knowledge"], scripted?: readonly ToolId[]): AnswerFlags {
  if (!scripted) return { ...requested, knowledge };
  const on = (id: ToolId) => scripted.includes(id);
  return {
    webSearch: on("web_search"),
    calculator: on("calculator"),
    codeInterpreter: on("code_interpreter"),
    imageProcess: on("image_process"),
    knowledge: on("knowledge_recall") ? (knowledge?.length ? knowledge : [{ question: "What is the team's stack?", answer: "TypeScript on the front end, Go services behind it." }]) : undefined,
  };
}

/** Result pictures are kept for the asking user and named by an address of this service. */
export function imageMaker(db: Db, req: IncomingMessage, config: ServiceConfig, userId: number, now: number): ImageMaker {
  const base = serviceBaseUrl(req, config);
  return (seed) => base + toolImagePath(keepToolImage(db, userId, drawToolImage(seed), now));
}

export function isToolId(value: string): value is ToolId {
  return (TOOL_IDS as readonly string[]).includes(value);
}
