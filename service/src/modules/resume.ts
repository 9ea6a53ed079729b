import { parseJsonColumn } from "../db/index.js";
import type { ServiceModule } from "../services.js";
import { ApiError, ErrorCode, badRequest } from "../http/errors.js";
import { Fields, readPaging } from "../http/fields.js";
import { readMultipartFile } from "../http/multipart.js";
import { openSse, pauseStream } from "../http/sse.js";
import {
  ownDiagnosis,
  ownResume,
  resumeCapacityMessage,
  resumeCount,
  resumeLimitsOf,
  seedExampleResume,
  PROJECT_PREFIX,
  WORK_PREFIX,
  type DiagnosisRow,
  type ResumeRow,
} from "../domain/resumes.js";
import { diagnosisSections, draftFromText } from "../domain/resumeText.js";
import { IMPORT_LIMITS } from "../domain/knowledgeImport/limits.js";
import { parseInWorker } from "../domain/knowledgeImport/runParse.js";
import type { ImportFormat } from "../domain/knowledgeImport/parseFile.js";
import { loadGrowthTiers, memberStanding } from "./memberGrowth.js";

interface Education {
  school: string;
  major: string;
  degree: string;
}

/** Pause between diagnosis sections, so the page shows the text arriving. */
const DIAGNOSIS_STEP_MS = 120;

const RESUME_FORMATS = ["pdf", "doc", "docx"] as const;

/** The first bytes each accepted format must start with; the name alone proves nothing. */
const MAGIC: Record<(typeof RESUME_FORMATS)[number], number[]> = {
  pdf: [0x25, 0x50, 0x44, 0x46, 0x2d],
  docx: [0x50, 0x4b, 0x03, 0x04],
  doc: [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1],
};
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
    const tiers = loadGrowthTiers();
    const limitsFor = (cents: number) => resumeLimitsOf(memberStanding(tiers, cents).current_tier, tiers[0]);

    router.get("/resume/list", (ctx) => {
      seedExampleResume(db, ctx.user.id, clock.nowSeconds());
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
        const { maxCount } = limitsFor(ctx.user.cumulative_amount_cents);
        if (maxCount !== null && resumeCount(db, ctx.user.id) >= maxCount) {
          throw new ApiError(403, ErrorCode.InvalidParameter, resumeCapacityMessage(maxCount));
        }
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
      if (resume.resume_type === 2) throw badRequest("The example resume cannot be deleted");
      db.prepare("DELETE FROM resumes WHERE id = ?").run(resume.id);
      return { resume_id: resume.id };
    });

    router.post("/resume/import_file", async (ctx) => {
      const upload = await readMultipartFile(ctx.req, "file", IMPORT_LIMITS.uploadBytes);
      const format = (upload.fileName.includes(".") ? upload.fileName.split(".").pop()!.toLowerCase() : "") as ImportFormat;
      if (!(RESUME_FORMATS as readonly string[]).includes(format)) {
        throw new ApiError(415, ErrorCode.InvalidParameter, "Only .pdf, .doc and .docx resumes can be imported");
      }
      const magic = MAGIC[format as (typeof RESUME_FORMATS)[number]];
      if (upload.bytes.length < magic.length || magic.some((b, i) => upload.bytes[i] !== b)) {
        throw new ApiError(415, ErrorCode.InvalidParameter, `The file is not a .${format} document`);
      }
      // One chunk per paragraph is all the draft needs; the cap only bounds one runaway paragraph.
      const parsed = await parseInWorker({ format, bytes: upload.bytes, maxChars: 4000 });
      const text = parsed.chunks.map((c) => c.content).join("\n");
      const baseName = upload.fileName.replace(/\.[^.]*$/, "");
      const draft = draftFromText(text, baseName);
      const project = [
        ...draft.work_experience.map((w) => WORK_PREFIX + w),
        ...draft.project_experience.map((p) => PROJECT_PREFIX + p),
      ];
      const draftId = `draft-${ctx.user.id}-${clock.nowMs().toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
      return { draft_id: draftId, parsed_resume: { ...draft, project } };
    });

    router.post("/resume/diagnose", async (ctx) => {
      const body = await ctx.body();
      const fields = body.object("resume_info");
      const resumeId = fields.optionalInt("resume_id", { min: 0 }) ?? 0;
      if (resumeId > 0) ownResume(db, ctx.user.id, resumeId);
      const resume = {
        name: fields.optionalString("name", { trim: true, maxLength: 100 }) ?? "",
        education: readEducation(fields),
        work_experience: clean(fields.optionalStringList("work_experience") ?? []),
        project_experience: clean(fields.optionalStringList("project_experience") ?? []),
      };
      const jobDesc = body.optionalString("job_desc", { trim: true, maxLength: 5000 }) ?? "";
      if (resume.name === "") throw badRequest("The resume needs a name");
      if (resume.work_experience.length + resume.project_experience.length === 0) {
        throw badRequest("The resume needs at least one experience entry");
      }
      const stream = openSse(ctx.req, ctx.res, { heartbeatMs: 15000 });
      let result = "";
      for (const piece of diagnosisSections(resume, jobDesc)) {
        await pauseStream(DIAGNOSIS_STEP_MS, stream.signal);
        if (stream.closed) return;
        stream.send({ type: "content", code: 0, content: piece, is_end: false });
        result += piece;
      }
      // Stored before the closing event, so a page that refreshes its history on it finds the row.
      db.prepare("INSERT INTO resume_diagnoses (user_id, resume_id, job_desc, result, created_at) VALUES (?, ?, ?, ?, ?)").run(
        ctx.user.id,
        resumeId > 0 ? resumeId : null,
        jobDesc,
        result,
        clock.nowSeconds(),
      );
      stream.send({ type: "content", code: 0, content: "", is_end: true });
      stream.close();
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
