import { parseJsonColumn } from "../db/index.js";
import type { ServiceModule } from "../services.js";
import { badRequest } from "../http/errors.js";
import { Fields, readPaging } from "../http/fields.js";
import { ownDiagnosis, ownResume, type DiagnosisRow, type ResumeRow } from "../domain/resumes.js";

interface Education {
  school: string;
  major: string;
  degree: string;
}

const WORK_PREFIX = "工作经历：";
const PROJECT_PREFIX = "项目经历：";
const WORK_PREFIXES = ["工作经历：", "工作经历:"];
const PROJECT_PREFIXES = ["项目经历：", "项目经历:"];

const clean = (list: string[]) => list.map((s) => s.trim()).filter((s) => s !== "");

function stripPrefix(entry: string, prefixes: string[]): string | undefined {
  const prefix = prefixes.find((p) => entry.startsWith(p));
  return prefix === undefined ? undefined : entry.slice(prefix.length).trim();
}

/** Splits the combined list so a resume saved with only `project` keeps its entries in the two lists. */
function splitCombined(project: string[]): { work: string[]; projects: string[] } {
  const work: string[] = [];
  const projects: string[] = [];
  for (const entry of project) {
    const w = stripPrefix(entry, WORK_PREFIXES);
    if (w !== undefined) work.push(w);
    else projects.push(stripPrefix(entry, PROJECT_PREFIXES) ?? entry);
  }
  return { work: clean(work), projects: clean(projects) };
}

function readEducation(body: Fields): Education[] {
  const rows = body.optionalObjectList("education") ?? [];
  return rows.map((row, i) => {
    const field = (key: keyof Education) => {
      const value = row[key];
      if (value === undefined || value === null) return "";
      if (typeof value !== "string") throw badRequest(`education[${i}].${key} must be a text`);
      return value.trim();
    };
    return { school: field("school"), major: field("major"), degree: field("degree") };
  });
}

function resumeEntry(row: ResumeRow) {
  return {
    id: row.id,
    resume_id: row.id,
    resume_type: row.resume_type,
    name: row.name,
    update_time: new Date(row.updated_at * 1000).toISOString(),
    education: parseJsonColumn<Education[]>(row.education, []),
    work_experience: parseJsonColumn<string[]>(row.work_experience, []),
    project_experience: parseJsonColumn<string[]>(row.project_experience, []),
    project: parseJsonColumn<string[]>(row.project, []),
  };
}

function diagnosisEntry(row: DiagnosisRow) {
  return {
    id: row.id,
    resume_id: row.resume_id ?? 0,
    created_at: new Date(row.created_at * 1000).toISOString(),
    job_desc: row.job_desc,
    result: row.result,
  };
}

function pathId(value: string | undefined, name: string): number {
  return new Fields({ [name]: value }).id(name);
}

export const resumeModule: ServiceModule = {
  name: "resume",
  register({ router, services }) {
    const { db, clock } = services;

    router.get("/resume/list", (ctx) => {
      const rows = db
        .prepare("SELECT * FROM resumes WHERE user_id = ? ORDER BY updated_at DESC, id DESC")
        .all(ctx.user.id) as ResumeRow[];
      return { resume: rows.map(resumeEntry), total: rows.length };
    });

    router.post("/resume/save", async (ctx) => {
      const body = await ctx.body();
      const id = body.optionalInt("resume_id", { min: 0 }) ?? 0;
      const name = body.string("name", { trim: true, nonBlank: true, maxLength: 100 });
      const education = readEducation(body);
      const workList = body.optionalStringList("work_experience");
      const projectList = body.optionalStringList("project_experience");
      const combined = body.optionalStringList("project");
      const draftId = body.optionalString("draft_id", { maxLength: 200 }) ?? null;
      let work: string[];
      let projects: string[];
      if (workList !== undefined || projectList !== undefined) {
        work = clean(workList ?? []);
        projects = clean(projectList ?? []);
      } else {
        ({ work, projects } = splitCombined(clean(combined ?? [])));
      }
      // The combined list is always rebuilt here so it never disagrees with the two lists.
      const project = [...work.map((w) => WORK_PREFIX + w), ...projects.map((p) => PROJECT_PREFIX + p)];
      const now = clock.nowSeconds();
      const values = [name, JSON.stringify(education), JSON.stringify(work), JSON.stringify(projects), JSON.stringify(project)];
      if (id === 0) {
        const info = db
          .prepare(
            `INSERT INTO resumes (user_id, name, education, work_experience, project_experience, project, draft_id, created_at, updated_at)
             VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          )
          .run(ctx.user.id, ...values, draftId, now, now);
        const newId = Number(info.lastInsertRowid);
        return { resume_id: newId, id: newId };
      }
      ownResume(db, ctx.user.id, id);
      db.prepare(
        `UPDATE resumes SET name = ?, education = ?, work_experience = ?, project_experience = ?, project = ?, updated_at = ?
         WHERE id = ?`,
      ).run(...values, now, id);
      return { resume_id: id, id };
    });

    router.post("/resume/delete", async (ctx) => {
      const resume = ownResume(db, ctx.user.id, (await ctx.body()).id("resume_id"));
      db.prepare("DELETE FROM resumes WHERE id = ?").run(resume.id);
      return { resume_id: resume.id };
    });

    const listDiagnoses = (userId: number, query: Fields, resumeId: number | null) => {
      const { size, offset } = readPaging(query);
      const filter = resumeId === null ? "" : " AND resume_id = ?";
      const args: unknown[] = resumeId === null ? [userId] : [userId, resumeId];
      const total = (
        db.prepare(`SELECT COUNT(*) AS n FROM resume_diagnoses WHERE user_id = ?${filter}`).get(...args) as { n: number }
      ).n;
      const rows = db
        .prepare(`SELECT * FROM resume_diagnoses WHERE user_id = ?${filter} ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?`)
        .all(...args, size, offset) as DiagnosisRow[];
      return { list: rows.map(diagnosisEntry), total };
    };

    router.get("/resume/diagnosis/history", (ctx) => listDiagnoses(ctx.user.id, ctx.query, null));

    router.get("/resume/:resume_id/diagnosis/history", (ctx) => {
      const resume = ownResume(db, ctx.user.id, pathId(ctx.params.resume_id, "resume_id"));
      return listDiagnoses(ctx.user.id, ctx.query, resume.id);
    });

    router.get("/resume/diagnosis/:id", (ctx) => {
      return diagnosisEntry(ownDiagnosis(db, ctx.user.id, pathId(ctx.params.id, "id")));
    });
  },
};
