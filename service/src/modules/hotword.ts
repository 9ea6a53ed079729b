import type { Db } from "../db/index.js";
import type { ServiceModule } from "../services.js";
import { likePattern, readPaging } from "../http/fields.js";
import type { HotwordGroupRow } from "../domain/hotwords.js";

function groupEntry(db: Db, group: HotwordGroupRow) {
  const counts = db
    .prepare("SELECT COUNT(*) AS words, COALESCE(SUM(pinned), 0) AS pinned FROM hotwords WHERE group_id = ?")
    .get(group.id) as { words: number; pinned: number };
  const entry: Record<string, unknown> = {
    id: group.id,
    group_name: group.group_name,
    word_count: counts.words,
    pinned_count: counts.pinned,
    enabled: group.enabled === 1,
    updated_at: group.updated_at,
    created_at: group.created_at,
  };
  if (group.last_used_at !== null) entry.last_used_at = group.last_used_at;
  return entry;
}

/** Hot-word libraries: the list the start form offers. Editing the words comes with the library pages. */
export const hotwordModule: ServiceModule = {
  name: "hotword",
  register({ router, services }) {
    const { db } = services;

    router.get("/hotword/group/list", (ctx) => {
      const q = ctx.query;
      const { size, offset } = readPaging(q);
      const keyword = q.optionalString("keyword", { trim: true, maxLength: 200 }) ?? "";
      const where = ["user_id = ?"];
      const args: unknown[] = [ctx.user.id];
      if (keyword !== "") {
        where.push("group_name LIKE ? ESCAPE '\\'");
        args.push(likePattern(keyword));
      }
      const clause = where.join(" AND ");
      const count = (db.prepare(`SELECT COUNT(*) AS n FROM hotword_groups WHERE ${clause}`).get(...args) as { n: number }).n;
      const rows = db
        .prepare(`SELECT * FROM hotword_groups WHERE ${clause} ORDER BY updated_at DESC, id DESC LIMIT ? OFFSET ?`)
        .all(...args, size, offset) as HotwordGroupRow[];
      return { list: rows.map((g) => groupEntry(db, g)), count };
    });
  },
};
