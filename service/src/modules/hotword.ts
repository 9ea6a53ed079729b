import type { Db } from "../db/index.js";
import type { ServiceModule } from "../services.js";
import { badRequest } from "../http/errors.js";
import { Fields, likePattern, readPaging } from "../http/fields.js";
import {
  HOTWORD_GROUP_NAME_MAX,
  hotwordKey,
  hotwordProblem,
  hotwordsOfGroup,
  normaliseHotword,
  ownHotwordGroup,
  type HotwordGroupRow,
} from "../domain/hotwords.js";
import { loadGrowthTiers, memberStanding, type GrowthTier } from "./memberGrowth.js";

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

interface HotwordLimits {
  maxGroups?: number;
  maxWords?: number;
}

/** The hot-word limits of the user's tier; a limit the catalogue leaves out is no limit. */
function hotwordLimits(tiers: readonly GrowthTier[], cumulativeAmountCents: number): HotwordLimits {
  const hotword = memberStanding(tiers, cumulativeAmountCents).current_tier.hotword as Record<string, unknown> | undefined;
  const limit = (value: unknown) => (typeof value === "number" && Number.isInteger(value) && value >= 0 ? value : undefined);
  return { maxGroups: limit(hotword?.max_groups), maxWords: limit(hotword?.max_words_per_group) };
}

/**
 * The submitted words, checked and keyed case-insensitively. A spelling repeated in one request
 * keeps its last form and pinned flag, as if each entry were written in turn.
 */
function readWords(body: Fields): Map<string, { word: string; pinned: boolean }> {
  const entries = body.optionalObjectList("words");
  if (entries === undefined) throw badRequest("words is required");
  const words = new Map<string, { word: string; pinned: boolean }>();
  entries.forEach((entry, i) => {
    const fields = new Fields(entry);
    const word = normaliseHotword(fields.string("word"));
    const problem = hotwordProblem(word);
    if (problem) throw badRequest(`words[${i}].word ${problem}`);
    const key = hotwordKey(word);
    words.delete(key);
    words.set(key, { word, pinned: fields.optionalBool("pinned") ?? false });
  });
  return words;
}

/** Hot-word libraries and their words, within the limits of the user's tier. */
export const hotwordModule: ServiceModule = {
  name: "hotword",
  register({ router, services }) {
    const { db, clock } = services;
    const tiers = loadGrowthTiers();
    const touchGroup = (groupId: number) =>
      db.prepare("UPDATE hotword_groups SET updated_at = ? WHERE id = ?").run(clock.nowSeconds(), groupId);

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

    router.post("/hotword/group/upsert", async (ctx) => {
      const body = await ctx.body();
      const id = body.optionalInt("id", { min: 0 }) ?? 0;
      const name = body.string("group_name", { trim: true, nonBlank: true, maxLength: HOTWORD_GROUP_NAME_MAX });
      const now = clock.nowSeconds();
      if (id !== 0) {
        ownHotwordGroup(db, ctx.user.id, id);
        db.prepare("UPDATE hotword_groups SET group_name = ?, updated_at = ? WHERE id = ?").run(name, now, id);
        return { id };
      }
      const { maxGroups } = hotwordLimits(tiers, ctx.user.cumulative_amount_cents);
      // Counted and inserted in one transaction, so two quick creations cannot both pass the check.
      return db.transaction(() => {
        const held = (db.prepare("SELECT COUNT(*) AS n FROM hotword_groups WHERE user_id = ?").get(ctx.user.id) as { n: number }).n;
        if (maxGroups !== undefined && held >= maxGroups) {
          throw badRequest(`Your plan supports ${maxGroups} vocabulary lists. Upgrade to add more.`);
        }
        const info = db
          .prepare("INSERT INTO hotword_groups (user_id, group_name, enabled, created_at, updated_at) VALUES (?, ?, 1, ?, ?)")
          .run(ctx.user.id, name, now, now);
        return { id: Number(info.lastInsertRowid) };
      })();
    });

    router.post("/hotword/group/delete", async (ctx) => {
      const group = ownHotwordGroup(db, ctx.user.id, (await ctx.body()).id("id"));
      db.prepare("DELETE FROM hotword_groups WHERE id = ?").run(group.id);
      return { id: group.id };
    });

    router.get("/hotword/list", (ctx) => {
      const group = ownHotwordGroup(db, ctx.user.id, ctx.query.id("group_id"));
      return { list: hotwordsOfGroup(db, group.id).map((w) => ({ word: w.word, pinned: w.pinned === 1 })) };
    });

    // The library's whole word list: it replaces what is stored in one transaction, so a save
    // either lands completely or leaves the previous list untouched.
    router.post("/hotword/batch_upsert", async (ctx) => {
      const body = await ctx.body();
      const group = ownHotwordGroup(db, ctx.user.id, body.id("group_id"));
      const words = readWords(body);
      const { maxWords } = hotwordLimits(tiers, ctx.user.cumulative_amount_cents);
      if (maxWords !== undefined && words.size > maxWords) {
        throw badRequest(`Each vocabulary list supports ${maxWords} terms. Upgrade to add more.`);
      }
      const now = clock.nowSeconds();
      db.transaction(() => {
        db.prepare("DELETE FROM hotwords WHERE group_id = ?").run(group.id);
        const insert = db.prepare("INSERT INTO hotwords (group_id, word, pinned, created_at) VALUES (?, ?, ?, ?)");
        for (const { word, pinned } of words.values()) insert.run(group.id, word, pinned ? 1 : 0, now);
        touchGroup(group.id);
      })();
      return { group_id: group.id, word_count: words.size };
    });

    router.post("/hotword/delete", async (ctx) => {
      const body = await ctx.body();
      const group = ownHotwordGroup(db, ctx.user.id, body.id("group_id"));
      const texts = body.optionalStringList("words");
      if (texts === undefined) throw badRequest("words is required");
      const gone = new Set(texts.map((t) => hotwordKey(normaliseHotword(t))));
      let removed = 0;
      db.transaction(() => {
        const rows = db.prepare("SELECT id, word FROM hotwords WHERE group_id = ?").all(group.id) as { id: number; word: string }[];
        const remove = db.prepare("DELETE FROM hotwords WHERE id = ?");
        for (const row of rows) {
          if (gone.has(hotwordKey(row.word))) removed += remove.run(row.id).changes;
        }
        if (removed > 0) touchGroup(group.id);
      })();
      return { group_id: group.id, removed };
    });
  },
};
