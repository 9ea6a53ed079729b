import type { Db } from "../db/index.js";
import type { ServiceModule } from "../services.js";
import { badRequest } from "../http/errors.js";
import { Fields, likePattern, readPaging } from "../http/fields.js";
import { loadGrowthTiers } from "./memberGrowth.js";
import {
  charCapacityMessage,
  groupCapacityMessage,
  itemCapacityMessage,
  itemLength,
  knowledgeLimitsOf,
  requireWellFormed,
} from "../domain/knowledgeLimits.js";
import {
  insertKnowledgeChunk,
  insertKnowledgeQa,
  knowledgeItemCount,
  touchKnowledgeGroup,
  KIND_OF_TYPE,
  KNOWLEDGE_TYPES,
  ownKnowledgeGroup,
  ownKnowledgeItem,
  type KnowledgeGroupRow,
  type KnowledgeItemKind,
  type KnowledgeItemRow,
} from "../domain/knowledge.js";

type ItemKind = KnowledgeItemKind;

function groupOfKind(db: Db, userId: number, groupId: number, kind: ItemKind): KnowledgeGroupRow {
  const group = ownKnowledgeGroup(db, userId, groupId);
  if (KIND_OF_TYPE[group.knowledge_type] !== kind) {
    throw badRequest(kind === "qa" ? "This knowledge base holds document content, not Q&A pairs" : "This knowledge base holds Q&A pairs, not document content");
  }
  return group;
}

function groupEntry(db: Db, group: KnowledgeGroupRow) {
  const stats = db
    .prepare(
      `SELECT SUM(kind = 'qa') AS qa, SUM(kind = 'chunk') AS chunk, MAX(updated_at) AS last
       FROM knowledge_items WHERE group_id = ?`,
    )
    .get(group.id) as { qa: number | null; chunk: number | null; last: number | null };
  const qa = stats.qa ?? 0;
  const chunk = stats.chunk ?? 0;
  return {
    id: group.id,
    group_name: group.group_name,
    knowledge_type: group.knowledge_type,
    qa_count: qa,
    chunk_count: chunk,
    content_count: qa + chunk,
    last_content_updated_at: stats.last ?? 0,
    created_at: group.created_at,
    updated_at: group.updated_at,
  };
}

function itemEntry(item: KnowledgeItemRow) {
  return item.kind === "qa"
    ? { id: item.id, group_id: item.group_id, question: item.question, answer: item.answer, updated_at: item.updated_at }
    : { id: item.id, group_id: item.group_id, content: item.content, updated_at: item.updated_at };
}

export const knowledgeModule: ServiceModule = {
  name: "knowledge",
  register({ router, services }) {
    const { db, clock } = services;
    const tiers = loadGrowthTiers();
    const limitsOf = (user: { cumulative_amount_cents: number }) => knowledgeLimitsOf(tiers, user.cumulative_amount_cents);
    const touchGroup = (groupId: number) => touchKnowledgeGroup(db, groupId, clock.nowSeconds());

    // The pages check these too; the service is where a phone page or a direct call cannot get past them.
    const requireSlot = (user: { cumulative_amount_cents: number }, groupId: number) => {
      const limit = limitsOf(user).maxItemsPerGroup;
      if (knowledgeItemCount(db, groupId) >= limit) throw badRequest(itemCapacityMessage(limit));
    };
    const requireLength = (user: { cumulative_amount_cents: number }, item: Parameters<typeof itemLength>[0]) => {
      const limit = limitsOf(user).maxCharsPerItem;
      if (itemLength(item) > limit) throw badRequest(charCapacityMessage(limit));
    };
    const itemText = (body: Fields, name: string) =>
      requireWellFormed(name, body.string(name, { trim: true, nonBlank: true }));

    router.get("/knowledge/group/list", (ctx) => {
      const { size, offset } = readPaging(ctx.query);
      const total = (
        db.prepare("SELECT COUNT(*) AS n FROM knowledge_groups WHERE user_id = ?").get(ctx.user.id) as { n: number }
      ).n;
      const rows = db
        .prepare("SELECT * FROM knowledge_groups WHERE user_id = ? ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?")
        .all(ctx.user.id, size, offset) as KnowledgeGroupRow[];
      return { list: rows.map((g) => groupEntry(db, g)), total };
    });

    router.post("/knowledge/group/upsert", async (ctx) => {
      const body = await ctx.body();
      const id = body.optionalInt("id", { min: 0 }) ?? 0;
      const name = requireWellFormed("group_name", body.string("group_name", { trim: true, nonBlank: true, maxLength: 100 }));
      const type = body.optionalEnum("knowledge_type", KNOWLEDGE_TYPES);
      const now = clock.nowSeconds();
      if (id === 0) {
        const { maxGroups } = limitsOf(ctx.user);
        const owned = (db.prepare("SELECT COUNT(*) AS n FROM knowledge_groups WHERE user_id = ?").get(ctx.user.id) as { n: number }).n;
        if (maxGroups !== null && owned >= maxGroups) throw badRequest(groupCapacityMessage(maxGroups));
        const info = db
          .prepare("INSERT INTO knowledge_groups (user_id, group_name, knowledge_type, created_at, updated_at) VALUES (?, ?, ?, ?, ?)")
          .run(ctx.user.id, name, type ?? "qa", now, now);
        return { id: Number(info.lastInsertRowid) };
      }
      const group = ownKnowledgeGroup(db, ctx.user.id, id);
      // The type is fixed at creation; a rename that names another type is refused rather than ignored.
      if (type !== undefined && type !== group.knowledge_type) throw badRequest("knowledge_type cannot be changed");
      db.prepare("UPDATE knowledge_groups SET group_name = ?, updated_at = ? WHERE id = ?").run(name, now, id);
      return { id };
    });

    router.post("/knowledge/group/delete", async (ctx) => {
      const group = ownKnowledgeGroup(db, ctx.user.id, (await ctx.body()).id("id"));
      db.prepare("DELETE FROM knowledge_groups WHERE id = ?").run(group.id);
      return { id: group.id };
    });

    function listItems(kind: ItemKind) {
      return (ctx: { query: Fields; user: { id: number } }) => {
        const q = ctx.query;
        const group = groupOfKind(db, ctx.user.id, q.id("group_id"), kind);
        const { size, offset } = readPaging(q);
        const keyword = q.optionalString("keyword", { trim: true, maxLength: 200 }) ?? "";
        const where = ["group_id = ?", "kind = ?"];
        const args: unknown[] = [group.id, kind];
        if (keyword !== "") {
          const pattern = likePattern(keyword);
          if (kind === "qa") {
            where.push("(question LIKE ? ESCAPE '\\' OR answer LIKE ? ESCAPE '\\')");
            args.push(pattern, pattern);
          } else {
            where.push("content LIKE ? ESCAPE '\\'");
            args.push(pattern);
          }
        }
        const clause = where.join(" AND ");
        const total = (db.prepare(`SELECT COUNT(*) AS n FROM knowledge_items WHERE ${clause}`).get(...args) as { n: number }).n;
        const rows = db
          .prepare(`SELECT * FROM knowledge_items WHERE ${clause} ORDER BY updated_at DESC, id DESC LIMIT ? OFFSET ?`)
          .all(...args, size, offset) as KnowledgeItemRow[];
        return { list: rows.map(itemEntry), total };
      };
    }

    const insertQa = (groupId: number, question: string, answer: string, now: number) =>
      insertKnowledgeQa(db, groupId, question, answer, now);
    const insertChunk = (groupId: number, content: string, now: number) => insertKnowledgeChunk(db, groupId, content, now);

    function deleteItems(kind: ItemKind) {
      return async (ctx: { body(): Promise<Fields>; user: { id: number } }) => {
        const ids = (await ctx.body()).idList("ids");
        // All or nothing: one foreign or missing id refuses the whole request.
        const items = ids.map((id) => ownKnowledgeItem(db, ctx.user.id, id, kind));
        db.transaction(() => {
          for (const item of items) {
            db.prepare("DELETE FROM knowledge_items WHERE id = ?").run(item.id);
            touchGroup(item.group_id);
          }
        })();
        return { deleted_count: new Set(ids).size };
      };
    }

    router.get("/knowledge/qa/list", listItems("qa"));

    router.post("/knowledge/qa/insert", async (ctx) => {
      const body = await ctx.body();
      const groupId = body.id("group_id");
      const question = itemText(body, "question");
      const answer = itemText(body, "answer");
      const group = groupOfKind(db, ctx.user.id, groupId, "qa");
      requireLength(ctx.user, { question, answer });
      requireSlot(ctx.user, group.id);
      const now = clock.nowSeconds();
      const id = insertQa(group.id, question, answer, now);
      touchGroup(group.id);
      return { id };
    });

    router.post("/knowledge/qa/upsert", async (ctx) => {
      const body = await ctx.body();
      const question = itemText(body, "question");
      const answer = itemText(body, "answer");
      requireLength(ctx.user, { question, answer });
      const id = body.optionalInt("id", { min: 0 }) ?? 0;
      const groupId = id === 0 ? body.id("group_id") : 0;
      const now = clock.nowSeconds();
      if (id === 0) {
        const group = groupOfKind(db, ctx.user.id, groupId, "qa");
        requireSlot(ctx.user, group.id);
        const newId = insertQa(group.id, question, answer, now);
        touchGroup(group.id);
        return { id: newId };
      }
      const item = ownKnowledgeItem(db, ctx.user.id, id, "qa");
      db.prepare("UPDATE knowledge_items SET question = ?, answer = ?, updated_at = ? WHERE id = ?").run(question, answer, now, id);
      touchGroup(item.group_id);
      return { id };
    });

    router.post("/knowledge/qa/delete", deleteItems("qa"));

    router.get("/knowledge/document/chunk/list", listItems("chunk"));

    router.post("/knowledge/document/chunk/upsert", async (ctx) => {
      const body = await ctx.body();
      const content = itemText(body, "content");
      requireLength(ctx.user, { content });
      const id = body.optionalInt("id", { min: 0 }) ?? 0;
      const groupId = id === 0 ? body.id("group_id") : 0;
      const now = clock.nowSeconds();
      if (id === 0) {
        const group = groupOfKind(db, ctx.user.id, groupId, "chunk");
        requireSlot(ctx.user, group.id);
        const newId = insertChunk(group.id, content, now);
        touchGroup(group.id);
        return { id: newId };
      }
      const item = ownKnowledgeItem(db, ctx.user.id, id, "chunk");
      db.prepare("UPDATE knowledge_items SET content = ?, updated_at = ? WHERE id = ?").run(content, now, id);
      touchGroup(item.group_id);
      return { id };
    });

    router.post("/knowledge/document/chunk/delete", deleteItems("chunk"));
  },
};
