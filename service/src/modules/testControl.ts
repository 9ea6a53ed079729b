import type { ServiceModule } from "../services.js";
import { badRequest, notFound } from "../http/errors.js";
import { createUser, getUser, publicUser } from "../auth/users.js";
import { findLanguage, DEFAULT_LANGUAGE_NAME } from "./languages.js";
import { RecordStatus } from "./records.js";
import { Fields } from "../http/fields.js";

const SEEDABLE_STATUSES = [1, 2, 3, 4, 9] as const;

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

    router.publicPost("/__test/tokens", async (ctx) => {
      const body = await ctx.body();
      const user = requireUser(body.id("user_id"));
      const ttl = body.optionalInt("ttl_seconds", { min: 1 });
      return { token: tokens.issue(user.id, ttl) };
    });

    router.publicPost("/__test/tokens/revoke", async (ctx) => {
      const token = (await ctx.body()).string("token");
      return { revoked: tokens.revoke(token) };
    });

    router.publicPost("/__test/records", async (ctx) => {
      const body = await ctx.body();
      const user = requireUser(body.id("user_id"));
      const now = clock.nowSeconds();
      const language = findLanguage(body.optionalString("language_name") ?? DEFAULT_LANGUAGE_NAME);
      if (!language) throw badRequest("language_name is not a supported language");
      const status = body.optionalEnum("status", SEEDABLE_STATUSES) ?? RecordStatus.Ready;
      const startTime = body.optionalInt("start_time", { min: 0 }) ?? now;
      const info = db
        .prepare(
          `INSERT INTO records (user_id, interview_type, status, company, position, language_name, language_code,
             job_desc, created_at, start_time, end_time, duration, consume_time)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
        )
        .run(
          user.id,
          body.optionalEnum("interview_type", [1, 2] as const) ?? 1,
          status,
          body.optionalString("company") ?? "Company",
          body.optionalString("position") ?? "Position",
          language.name,
          language.code,
          body.optionalString("job_desc") ?? "",
          now,
          startTime,
          body.optionalInt("end_time", { min: 0 }) ?? null,
          body.optionalInt("duration", { min: 0 }) ?? 0,
          body.optionalInt("consume_time", { min: 0 }) ?? 0,
        );
      const recordId = Number(info.lastInsertRowid);
      const items = body.optionalObjectList("items") ?? [];
      const insert = db.prepare(
        `INSERT INTO record_items (record_id, question, answer, role, type, think, images, tool_trace, create_time)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      );
      items.forEach((raw, i) => {
        const item = new Fields(raw);
        insert.run(
          recordId,
          item.optionalString("question") ?? "",
          item.optionalString("answer") ?? "",
          item.optionalString("role") ?? "interviewer",
          item.optionalInt("type") ?? 1,
          item.optionalString("think") ?? "",
          JSON.stringify(item.raw("images") ?? []),
          item.has("tool_trace") ? JSON.stringify(item.raw("tool_trace")) : null,
          item.optionalInt("create_time", { min: 0 }) ?? startTime + i,
        );
      });
      return { record_id: recordId };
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
      const user = requireUser(body.id("user_id"));
      const info = db
        .prepare("INSERT INTO resume_diagnoses (user_id, resume_id, job_desc, result, created_at) VALUES (?, ?, ?, ?, ?)")
        .run(
          user.id,
          body.optionalInt("resume_id", { min: 1 }) ?? null,
          body.optionalString("job_desc") ?? "",
          body.optionalString("result") ?? "",
          clock.nowSeconds(),
        );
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
