import type { ServiceModule } from "../services.js";
import { badRequest, insufficientBalance, notInProgress, unauthenticated } from "../http/errors.js";
import { likePattern, readPaging } from "../http/fields.js";
import { isMember } from "../auth/users.js";
import { DEFAULT_LANGUAGE_NAME, findLanguage, SPEECH_LANGUAGES, TRANSLATION_LANGUAGES } from "../domain/languages.js";
import { finishRecord, isRunning, listEntry, ownRecord, RecordStatus, recordDetail, type RecordRow } from "../domain/records.js";
import { ownResume } from "../domain/resumes.js";
import { ownKnowledgeGroup } from "../domain/knowledge.js";
import { ownHotwordGroup } from "../domain/hotwords.js";

const SORT_ORDERS = ["desc", "asc"] as const;
const LISTED_STATUSES = [RecordStatus.InProgress, RecordStatus.Finish, RecordStatus.Ready, RecordStatus.Pause] as const;

function isHttpUrl(text: string): boolean {
  try {
    const url = new URL(text);
    return url.protocol === "https:" || url.protocol === "http:";
  } catch {
    return false;
  }
}

export const copilotModule: ServiceModule = {
  name: "copilot",
  register({ router, services }) {
    const { db, clock, feed } = services;

    router.publicGet("/copilot/languages", () => ({ languages: SPEECH_LANGUAGES }));

    router.post("/copilot/create", async (ctx) => {
      const body = await ctx.body();
      const interviewType = body.enumValue("interview_type", [1, 2] as const);
      // Kept as typed: the start forms ask for at least one character, blanks included.
      const company = body.string("company", { minLength: 1, maxLength: 200 });
      const position = body.string("position", { minLength: 1, maxLength: 500 });
      const languageName = body.optionalString("language_name", { trim: true }) || DEFAULT_LANGUAGE_NAME;
      const language = findLanguage(languageName);
      if (!language) throw badRequest("language_name is not a supported language");
      const resumeId = body.optionalInt("resume_id", { min: 1 });
      const knowledgeGroupId = body.optionalInt("knowledge_group_id", { min: 1 });
      const hotwordGroupId = body.optionalInt("hotword_group_id", { min: 1 });
      const jobDesc = body.optionalString("job_desc", { trim: true, maxLength: 20000 }) ?? "";
      const stylePrompt = body.optionalString("style_prompt", { maxLength: 2000 }) ?? "";
      const translations = ["", ...TRANSLATION_LANGUAGES] as const;
      const questionLang = body.optionalEnum("question_translation_language", translations) ?? "";
      const answerLang = body.optionalEnum("answer_translation_language", translations) ?? "";
      const fastResponse = body.optionalBool("fast_response") ?? false;
      if (resumeId !== undefined) ownResume(db, ctx.user.id, resumeId);
      if (knowledgeGroupId !== undefined) ownKnowledgeGroup(db, ctx.user.id, knowledgeGroupId);
      // Recognition favours the library's words, so another user's library must not be usable here.
      if (hotwordGroupId !== undefined) ownHotwordGroup(db, ctx.user.id, hotwordGroupId);
      const now = clock.nowSeconds();
      const info = db
        .prepare(
          `INSERT INTO records (user_id, interview_type, status, company, position, language_name, language_code,
             resume_id, knowledge_group_id, hotword_group_id, job_desc, style_prompt,
             question_translation_language, answer_translation_language, fast_response, created_at, start_time)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
        )
        .run(
          ctx.user.id,
          interviewType,
          RecordStatus.Ready,
          company,
          position,
          language.name,
          language.code,
          resumeId ?? null,
          knowledgeGroupId ?? null,
          hotwordGroupId ?? null,
          jobDesc,
          stylePrompt,
          questionLang,
          answerLang,
          fastResponse ? 1 : 0,
          now,
          now,
        );
      return { record_id: Number(info.lastInsertRowid) };
    });

    // A viewer page reads the record its link was made for, with the link's own token.
    router.sharedGet("/copilot/detail", (ctx) => {
      const recordId = ctx.query.id("record_id");
      if (ctx.grant && ctx.grant.recordId !== recordId) throw unauthenticated("This link does not open this record");
      return recordDetail(db, ownRecord(db, ctx.user.id, recordId));
    });

    router.get("/copilot/record", (ctx) => {
      const q = ctx.query;
      const { size, offset } = readPaging(q);
      const type = q.optionalEnum("type", [1, 2] as const);
      const status = q.optionalEnum("status", LISTED_STATUSES);
      const keyword = q.optionalString("keyword", { trim: true, maxLength: 200 }) ?? "";
      const order = q.optionalEnum("sort_order", SORT_ORDERS) ?? "desc";
      const where = ["user_id = ?", "status != ?"];
      const args: unknown[] = [ctx.user.id, RecordStatus.Deleted];
      if (type !== undefined) {
        where.push("interview_type = ?");
        args.push(type);
      }
      if (status !== undefined) {
        where.push("status = ?");
        args.push(status);
      }
      if (keyword !== "") {
        where.push("(company LIKE ? ESCAPE '\\' OR position LIKE ? ESCAPE '\\')");
        args.push(likePattern(keyword), likePattern(keyword));
      }
      const clause = where.join(" AND ");
      // Only the two fixed fragments below ever reach the SQL text; values go through placeholders.
      const direction = order === "asc" ? "ASC" : "DESC";
      const count = (db.prepare(`SELECT COUNT(*) AS n FROM records WHERE ${clause}`).get(...args) as { n: number }).n;
      const rows = db
        .prepare(`SELECT * FROM records WHERE ${clause} ORDER BY start_time ${direction}, id ${direction} LIMIT ? OFFSET ?`)
        .all(...args, size, offset) as RecordRow[];
      return { records: rows.map(listEntry), count };
    });

    router.post("/copilot/start", async (ctx) => {
      const record = ownRecord(db, ctx.user.id, (await ctx.body()).id("record_id"));
      if (record.status === RecordStatus.Finish) throw notInProgress("Record has already finished");
      const now = clock.nowSeconds();
      if (record.status === RecordStatus.Ready) {
        if (!isMember(ctx.user, now) && ctx.user.remain_points <= 0) {
          throw insufficientBalance("Insufficient balance, please recharge");
        }
        db.prepare("UPDATE records SET status = ?, start_time = ?, last_active_at = ? WHERE id = ?").run(
          RecordStatus.InProgress,
          now,
          now,
          record.id,
        );
        if (record.hotword_group_id !== null) {
          db.prepare("UPDATE hotword_groups SET last_used_at = ? WHERE id = ? AND user_id = ?").run(now, record.hotword_group_id, ctx.user.id);
        }
        return { record_id: record.id, status: RecordStatus.InProgress, start_time: now };
      }
      // Already running (a retried start): answer as started without moving the start time.
      db.prepare("UPDATE records SET status = ?, last_active_at = ? WHERE id = ?").run(RecordStatus.InProgress, now, record.id);
      return { record_id: record.id, status: RecordStatus.InProgress, start_time: record.start_time };
    });

    router.get("/copilot/update_time", (ctx) => {
      const record = ownRecord(db, ctx.user.id, ctx.query.id("record_id"));
      if (!isRunning(record.status)) throw notInProgress("Record is not in progress");
      const now = clock.nowSeconds();
      const duration = Math.max(0, now - record.start_time);
      db.prepare("UPDATE records SET last_active_at = ?, duration = ?, consume_time = ? WHERE id = ?").run(
        now,
        duration,
        duration,
        record.id,
      );
      return { record_id: record.id, status: record.status, duration };
    });

    router.post("/copilot/finish", async (ctx) => {
      const record = ownRecord(db, ctx.user.id, (await ctx.body()).id("record_id"));
      if (record.status === RecordStatus.Finish) {
        // A retried finish must not move the end time or the duration.
        return { record_id: record.id, status: record.status, end_time: record.end_time ?? 0, duration: record.duration };
      }
      const { end_time, duration } = finishRecord(db, record, clock.nowSeconds());
      feed.ended(record.id, RecordStatus.Finish);
      return { record_id: record.id, status: RecordStatus.Finish, end_time, duration };
    });

    router.post("/copilot/delete", async (ctx) => {
      const record = ownRecord(db, ctx.user.id, (await ctx.body()).id("record_id"));
      db.transaction(() => {
        // A session still running is ended first, so its time is settled like any finished one.
        if (isRunning(record.status)) finishRecord(db, record, clock.nowSeconds());
        db.prepare("UPDATE records SET status = ? WHERE id = ?").run(RecordStatus.Deleted, record.id);
      })();
      feed.ended(record.id, RecordStatus.Deleted);
      return { record_id: record.id };
    });

    router.post("/copilot/candidate", async (ctx) => {
      const body = await ctx.body();
      const recordId = body.id("record_id");
      const result = body.string("result", { nonBlank: true, maxLength: 20000 });
      const record = ownRecord(db, ctx.user.id, recordId);
      if (!isRunning(record.status)) throw notInProgress("Record is not in progress");
      const info = db
        .prepare("INSERT INTO record_candidates (record_id, result, create_time) VALUES (?, ?, ?)")
        .run(record.id, result, clock.nowSeconds());
      return { id: Number(info.lastInsertRowid) };
    });

    router.post("/copilot/upload_image", async (ctx) => {
      const body = await ctx.body();
      const recordId = body.id("record_id");
      const imageUrl = body.string("image_url", { trim: true, nonBlank: true, maxLength: 2048 });
      if (!isHttpUrl(imageUrl)) throw badRequest("image_url must be an http or https address");
      const record = ownRecord(db, ctx.user.id, recordId);
      if (!isRunning(record.status)) throw notInProgress("Record is not in progress");
      const info = db
        .prepare("INSERT INTO record_images (record_id, image_url, create_time) VALUES (?, ?, ?)")
        .run(record.id, imageUrl, clock.nowSeconds());
      // A picture kept while the desktop collects several for one question: viewers show it as pending.
      feed.publish(record.id, { type: "heartbeat", image_collection: { stage: "collecting", image_urls: [imageUrl] } });
      return { id: Number(info.lastInsertRowid), image_url: imageUrl };
    });
  },
};
