import type { Db } from "../db/index.js";
import { notFound } from "../http/errors.js";

export type KnowledgeType = "qa" | "document";
export type KnowledgeItemKind = "qa" | "chunk";

export const KNOWLEDGE_TYPES = ["qa", "document"] as const;

/** Which kind of item each type of knowledge base holds. */
export const KIND_OF_TYPE: Record<KnowledgeType, KnowledgeItemKind> = { qa: "qa", document: "chunk" };

export interface KnowledgeGroupRow {
  id: number;
  user_id: number;
  group_name: string;
  knowledge_type: KnowledgeType;
  created_at: number;
  updated_at: number;
}

export interface KnowledgeItemRow {
  id: number;
  group_id: number;
  kind: KnowledgeItemKind;
  question: string;
  answer: string;
  content: string;
  created_at: number;
  updated_at: number;
}

/** A user's own knowledge base; another user's reads as missing. */
export function ownKnowledgeGroup(db: Db, userId: number, groupId: number): KnowledgeGroupRow {
  const row = db.prepare("SELECT * FROM knowledge_groups WHERE id = ? AND user_id = ?").get(groupId, userId) as
    | KnowledgeGroupRow
    | undefined;
  if (!row) throw notFound("Knowledge base not found");
  return row;
}

/** An item of the given kind in one of the user's own knowledge bases. */
export function ownKnowledgeItem(db: Db, userId: number, itemId: number, kind: KnowledgeItemKind): KnowledgeItemRow {
  const row = db
    .prepare(
      `SELECT i.* FROM knowledge_items i JOIN knowledge_groups g ON g.id = i.group_id
       WHERE i.id = ? AND i.kind = ? AND g.user_id = ?`,
    )
    .get(itemId, kind, userId) as KnowledgeItemRow | undefined;
  if (!row) throw notFound("Knowledge item not found");
  return row;
}

export function knowledgeItemCount(db: Db, groupId: number): number {
  return (db.prepare("SELECT COUNT(*) AS n FROM knowledge_items WHERE group_id = ?").get(groupId) as { n: number }).n;
}

export function insertKnowledgeQa(db: Db, groupId: number, question: string, answer: string, now: number): number {
  return Number(
    db
      .prepare("INSERT INTO knowledge_items (group_id, kind, question, answer, created_at, updated_at) VALUES (?, 'qa', ?, ?, ?, ?)")
      .run(groupId, question, answer, now, now).lastInsertRowid,
  );
}

export function insertKnowledgeChunk(db: Db, groupId: number, content: string, now: number): number {
  return Number(
    db
      .prepare("INSERT INTO knowledge_items (group_id, kind, content, created_at, updated_at) VALUES (?, 'chunk', ?, ?, ?)")
      .run(groupId, content, now, now).lastInsertRowid,
  );
}

export function touchKnowledgeGroup(db: Db, groupId: number, now: number): void {
  db.prepare("UPDATE knowledge_groups SET updated_at = ? WHERE id = ?").run(now, groupId);
}
