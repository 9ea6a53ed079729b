import type { ServiceModule } from "../../services.js";
import { badRequest, notFound } from "../../http/errors.js";
import { createUser, getUser, publicUser } from "../../auth/users.js";
import { insertRecordItem } from "../../domain/records.js";
import { Fields } from "../../http/fields.js";
import {
  bulkRecord,
  insertSeedHotwordGroup,
  insertSeedRecord,
  readBulkSeed,
  readSeedHotwordGroup,
  readSeedItem,
  readSeedRecord,
} from "./seeds.js";

/**
 * Control routes for automated tests: seed accounts and data, script failures, move the clock.
 * Registered only in test mode, so they answer 404 in a normal run.
 */
export const testControlModule: ServiceModule = {
  name: "test-control",
  testModeOnly: true,
  register({ router, services }) {
    const { db, clock, tokens, failures, config } = services;
    const requireUser = (id: number) => {
      const user = getUser(db, id);
      if (!user) throw notFound("User not found");
      return user;
    };

    router.publicPost("/__test/reset", () => {
      const tables = (
        db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('schema_migrations', 'sqlite_sequence')").all() as {
          name: string;
        }[]
      ).map((t) => t.name);
      db.transaction(() => {
        db.pragma("defer_foreign_keys = ON");
        // Table names come from the schema itself, never from the request.
        for (const table of tables) db.prepare(`DELETE FROM "${table}"`).run();
      })();
      failures.clear();
      clock.set(null);
      return {};
    });

    router.publicPost("/__test/users", async (ctx) => {
      const body = await ctx.body();
      const now = clock.nowSeconds();
      const memberDays = body.optionalInt("member_days", { min: 0 }) ?? 0;
      const user = createUser(
        db,
        {
          email: body.optionalString("email", { trim: true, maxLength: 254 }) ?? null,
          user_name: body.optionalString("user_name", { maxLength: 100 }),
          full_name: body.optionalString("full_name", { maxLength: 100 }),
          remain_points: body.optionalInt("remain_points", { min: 0 }),
          membership_expires_at: memberDays > 0 ? now + memberDays * 86400 : null,
          invite_count: body.optionalInt("invite_count", { min: 0 }),
          total_reward_time: body.optionalInt("total_reward_time", { min: 0 }),
        },
        now,
        config.newUserPoints,
      );
      const token = tokens.issue(user.id);
      return { user_id: user.id, token, user: publicUser(user, now) };
    });

    // Balance and membership of an existing account; the membership end is absolute, relative to the
    // service clock, or null for none.
    router.publicPost("/__test/users/account", async (ctx) => {
      const body = await ctx.body();
      const userId = body.id("user_id");
      const points = body.optionalNumber("remain_points", { min: 0 });
      const expiresIn = body.optionalInt("membership_expires_in");
      const clearsMembership = body.raw("membership_expires_at") === null;
      const expiresAt = body.optionalInt("membership_expires_at", { min: 0 });
      if (expiresIn !== undefined && (expiresAt !== undefined || clearsMembership)) {
        throw badRequest("give membership_expires_at or membership_expires_in, not both");
      }
      const user = requireUser(userId);
      const now = clock.nowSeconds();
      let membership = user.membership_expires_at;
      if (clearsMembership) membership = null;
      if (expiresAt !== undefined) membership = expiresAt;
      if (expiresIn !== undefined) membership = now + expiresIn;
      db.prepare("UPDATE users SET remain_points = ?, membership_expires_at = ? WHERE id = ?").run(
        points ?? user.remain_points,
        membership,
        user.id,
      );
      return { user: publicUser(requireUser(user.id), now) };
    });

    router.publicPost("/__test/tokens", async (ctx) => {
      const body = await ctx.body();
      const userId = body.id("user_id");
      const ttl = body.optionalInt("ttl_seconds", { min: 1 });
      const user = requireUser(userId);
      return { token: tokens.issue(user.id, ttl) };
    });

    router.publicPost("/__test/tokens/revoke", async (ctx) => {
      const token = (await ctx.body()).string("token");
      return { revoked: tokens.revoke(token) };
    });

    router.publicPost("/__test/records", async (ctx) => {
      const body = await ctx.body();
      const userId = body.id("user_id");
      const now = clock.nowSeconds();
      const record = readSeedRecord(body, now);
      const items = (body.optionalObjectList("items") ?? []).map((raw, i) => readSeedItem(new Fields(raw), record.startTime + i));
      const user = requireUser(userId);
      const recordId = db.transaction(() => {
        const id = insertSeedRecord(db, user.id, record, now);
        for (const item of items) insertRecordItem(db, id, item);
        return id;
      })();
      return { record_id: recordId };
    });

    router.publicPost("/__test/records/bulk", async (ctx) => {
      const body = await ctx.body();
      const userId = body.id("user_id");
      const now = clock.nowSeconds();
      const seed = readBulkSeed(body, now);
      const user = requireUser(userId);
      const ids = db.transaction(() => Array.from({ length: seed.count }, (_, i) => insertSeedRecord(db, user.id, bulkRecord(seed, i), now)))();
      return { record_ids: ids };
    });

    router.publicPost("/__test/hotword_groups", async (ctx) => {
      const body = await ctx.body();
      const userId = body.id("user_id");
      const now = clock.nowSeconds();
      const group = readSeedHotwordGroup(body, now);
      const user = requireUser(userId);
      return { id: insertSeedHotwordGroup(db, user.id, group, now) };
    });

    router.publicPost("/__test/recharge_codes", async (ctx) => {
      const body = await ctx.body();
      const code = body.string("code", { trim: true, nonBlank: true, maxLength: 64 });
      db.prepare(
        "INSERT INTO recharge_codes (code, points, member_days, max_uses, expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?)",
      ).run(
        code,
        body.optionalInt("points", { min: 0 }) ?? 0,
        body.optionalInt("member_days", { min: 0 }) ?? 0,
        body.optionalInt("max_uses", { min: 1 }) ?? 1,
        body.optionalInt("expires_at", { min: 0 }) ?? null,
        clock.nowSeconds(),
      );
      return { code };
    });

    router.publicPost("/__test/resume_diagnoses", async (ctx) => {
      const body = await ctx.body();
      const userId = body.id("user_id");
      const resumeId = body.optionalInt("resume_id", { min: 1 }) ?? null;
      const jobDesc = body.optionalString("job_desc") ?? "";
      const result = body.optionalString("result") ?? "";
      const user = requireUser(userId);
      const info = db
        .prepare("INSERT INTO resume_diagnoses (user_id, resume_id, job_desc, result, created_at) VALUES (?, ?, ?, ?, ?)")
        .run(user.id, resumeId, jobDesc, result, clock.nowSeconds());
      return { id: Number(info.lastInsertRowid) };
    });

    router.publicPost("/__test/failures", async (ctx) => {
      const body = await ctx.body();
      const path = body.string("path", { nonBlank: true });
      if (!path.startsWith("/") || path.startsWith("/__test/")) throw badRequest("path must be a service path");
      failures.add({
        path,
        method: body.optionalEnum("method", ["GET", "POST", "PUT", "PATCH", "DELETE"] as const) ?? null,
        status: body.int("status", { min: 400, max: 599 }),
        code: body.optionalInt("code", { min: 1000, max: 9999 }) ?? 1005,
        message: body.optionalString("message") ?? "Scripted failure",
        remaining: body.optionalInt("times", { min: 1 }) ?? 1,
      });
      return { pending: failures.size };
    });

    router.publicPost("/__test/failures/clear", () => {
      failures.clear();
      return {};
    });

    router.publicPost("/__test/clock", async (ctx) => {
      const body = await ctx.body();
      if (body.has("now")) clock.set(body.int("now", { min: 0 }));
      const advance = body.optionalInt("advance_seconds");
      if (advance !== undefined) clock.advance(advance);
      return { now: clock.nowSeconds() };
    });
  },
};
