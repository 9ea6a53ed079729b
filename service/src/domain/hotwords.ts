import type { Db } from "../db/index.js";
import { notFound } from "../http/errors.js";

export interface HotwordGroupRow {
  id: number;
  user_id: number;
  group_name: string;
  enabled: number;
  last_used_at: number | null;
  created_at: number;
  updated_at: number;
}

export interface HotwordRow {
  word: string;
  pinned: number;
}

/** Longest word, in UTF-16 units: recognisers bound their boost phrases that way. */
export const HOTWORD_MAX_LENGTH = 40;
/** Library names are cut by characters (code points), never inside one. */
export const HOTWORD_GROUP_NAME_MAX = 40;
/** Characters recognisers treat as syntax in a boost list. */
export const HOTWORD_FORBIDDEN_CHARS = new Set([..."<>{}[]|\\/@$%^&*=~`\"'\u201C\u201D\u2018\u2019!?\uFF01\uFF1F:\uFF1A\u3001"]);

/** Words are one entry per spelling regardless of case: "Alpha" and "alpha" are the same word. */
export function hotwordKey(word: string): string {
  return word.toLowerCase();
}

/** Blanks collapsed and trimmed, as the editor shows a word. */
export function normaliseHotword(word: string): string {
  return word.replace(/\s+/g, " ").trim();
}

/** Why a word cannot be stored, or null when it can. */
export function hotwordProblem(word: string): string | null {
  if (word === "") return "must not be empty";
  if (word.length > HOTWORD_MAX_LENGTH) return `must be at most ${HOTWORD_MAX_LENGTH} characters`;
  for (const ch of word) if (HOTWORD_FORBIDDEN_CHARS.has(ch)) return `must not contain ${ch}`;
  return null;
}

/** A user's own hot-word library; another user's reads as missing. */
export function ownHotwordGroup(db: Db, userId: number, groupId: number): HotwordGroupRow {
  const row = db.prepare("SELECT * FROM hotword_groups WHERE id = ? AND user_id = ?").get(groupId, userId) as
    | HotwordGroupRow
    | undefined;
  if (!row) throw notFound("Hot-word library not found");
  return row;
}

export function hotwordsOfGroup(db: Db, groupId: number): HotwordRow[] {
  return db.prepare("SELECT word, pinned FROM hotwords WHERE group_id = ? ORDER BY id").all(groupId) as HotwordRow[];
}

/**
 * The words recognition should favour for a record: those of the library chosen when it was
 * created, pinned ones first. Nothing for a record of another user, or a disabled library.
 */
export function hotwordsForRecord(db: Db, userId: number, recordId: number): string[] {
  const row = db
    .prepare(
      `SELECT g.id FROM records r JOIN hotword_groups g ON g.id = r.hotword_group_id AND g.user_id = r.user_id
       WHERE r.id = ? AND r.user_id = ? AND g.enabled = 1`,
    )
    .get(recordId, userId) as { id: number } | undefined;
  if (!row) return [];
  return (
    db.prepare("SELECT word FROM hotwords WHERE group_id = ? ORDER BY pinned DESC, id").all(row.id) as { word: string }[]
  ).map((w) => w.word);
}
