import type { ServiceModule } from "../services.js";
import { parseJsonColumn } from "../db/index.js";
import { badRequest } from "../http/errors.js";
import { Fields, readPaging } from "../http/fields.js";
import { ownResume, type ResumeRow } from "../domain/resumes.js";
import { predictedQuestions } from "../domain/resumeText.js";
import { ownPrediction, predictionDetail, predictionListEntry, type PredictionRow } from "../domain/predictions.js";

const pathId = (value: string | undefined, name: string) => new Fields({ [name]: value }).id(name);

/**
 * Interview-question prediction: a start request queues a record that moves to ready on the service
 * clock, and answers the questions at once as well, for pages that show them without waiting.
 */
export const predictionModule: ServiceModule = {
  name: "prediction",
  register({ router, services }) {
    const { db, clock } = services;

    router.post("/prediction/:resume_id/predict", async (ctx) => {
      const resume: ResumeRow = ownResume(db, ctx.user.id, pathId(ctx.params.resume_id, "resume_id"));
      const jd = (await ctx.body()).optionalString("jd", { trim: true, maxLength: 2000 }) ?? "";
      const fields = {
        name: resume.name,
        education: parseJsonColumn(resume.education, []),
        work_experience: parseJsonColumn<string[]>(resume.work_experience, []),
        project_experience: parseJsonColumn<string[]>(resume.project_experience, []),
      };
      if (fields.work_experience.length + fields.project_experience.length === 0) {
        throw badRequest("The resume needs at least one experience entry");
      }
      const questions = predictedQuestions(fields, jd);
      const info = db
        .prepare("INSERT INTO predictions (user_id, resume_id, resume_name, job_desc, questions, created_at) VALUES (?, ?, ?, ?, ?, ?)")
        .run(ctx.user.id, resume.id, resume.name, jd, JSON.stringify(questions), clock.nowSeconds());
      return {
        record_id: Number(info.lastInsertRowid),
        data: questions.map((q) => ({ question: q.question, answer: q.answer })),
      };
    });

    router.get("/prediction/record", (ctx) => {
      const { size, offset } = readPaging(ctx.query);
      const total = (db.prepare("SELECT COUNT(*) AS n FROM predictions WHERE user_id = ?").get(ctx.user.id) as { n: number }).n;
      const rows = db
        .prepare("SELECT * FROM predictions WHERE user_id = ? ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?")
        .all(ctx.user.id, size, offset) as PredictionRow[];
      const now = clock.nowSeconds();
      return { list: rows.map((row) => predictionListEntry(row, now)), total };
    });

    router.get("/prediction/:id/detail", (ctx) => {
      return predictionDetail(ownPrediction(db, ctx.user.id, pathId(ctx.params.id, "id")), clock.nowSeconds());
    });
  },
};

/** Lets tests end a prediction in failure. */
export const predictionTestControlModule: ServiceModule = {
  name: "prediction-test-control",
  testModeOnly: true,
  register({ router, services }) {
    router.publicPost("/__test/predictions/fail", async (ctx) => {
      const body = await ctx.body();
      const id = body.id("record_id");
      const message = body.optionalString("message", { maxLength: 500 }) ?? "The guide could not be prepared";
      const changed = services.db.prepare("UPDATE predictions SET failed_message = ? WHERE id = ?").run(message, id).changes;
      if (changed === 0) throw badRequest("no such prediction");
      return {};
    });
  },
};
