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

/** A user's own hot-word library; another user's reads as missing. */
export function ownHotwordGroup(db: Db, userId: number, groupId: number): HotwordGroupRow {
  const row = db.prepare("SELECT * FROM hotword_groups WHERE id = ? AND user_id = ?").get(groupId, userId) as
    | HotwordGroupRow
    | undefined;
  if (!row) throw notFound("Hot-word library not found");
  return row;
}
