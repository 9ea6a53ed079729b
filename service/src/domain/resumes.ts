import type { Db } from "../db/index.js";
import { notFound } from "../http/errors.js";

export interface ResumeRow {
  id: number;
  user_id: number;
  resume_type: number;
  name: string;
  education: string;
  work_experience: string;
  project_experience: string;
  project: string;
  created_at: number;
  updated_at: number;
}

export interface DiagnosisRow {
  id: number;
  user_id: number;
  resume_id: number | null;
  job_desc: string;
  result: string;
  created_at: number;
}

/** A user's own resume; another user's reads as missing. */
export function ownResume(db: Db, userId: number, id: number): ResumeRow {
  const row = db.prepare("SELECT * FROM resumes WHERE id = ? AND user_id = ?").get(id, userId) as ResumeRow | undefined;
  if (!row) throw notFound("Resume not found");
  return row;
}

/** A user's own resume diagnosis; another user's reads as missing. */
export function ownDiagnosis(db: Db, userId: number, id: number): DiagnosisRow {
  const row = db.prepare("SELECT * FROM resume_diagnoses WHERE id = ? AND user_id = ?").get(id, userId) as
    | DiagnosisRow
    | undefined;
  if (!row) throw notFound("Diagnosis not found");
  return row;
}

export const WORK_PREFIX = "工作经历：";
export const PROJECT_PREFIX = "项目经历：";

export interface ResumeLimits {
  /** null: the tier sets no cap on the number of resumes. */
  maxCount: number | null;
  maxExperienceCount: number;
  maxCharsPerEntry: number;
}

const positive = (value: unknown): number | null =>
  typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : null;

/** The resume figures of a tier; the pages read the same catalogue, so both sides refuse alike. */
export function resumeLimitsOf(tier: object | undefined, fallback?: object): ResumeLimits {
  const own = ((tier as { resume?: unknown } | undefined)?.resume ?? {}) as Record<string, unknown>;
  const base = ((fallback as { resume?: unknown } | undefined)?.resume ?? {}) as Record<string, unknown>;
  return {
    maxCount: positive(own.max_count),
    maxExperienceCount: positive(own.max_experience_count) ?? positive(base.max_experience_count) ?? 3,
    maxCharsPerEntry: positive(own.single_project_max_chars) ?? positive(base.single_project_max_chars) ?? 200,
  };
}

export const resumeCapacityMessage = (limit: number) => `Your plan supports ${limit} resumes. Upgrade to add more.`;

export function codePoints(text: string): number {
  let n = 0;
  for (const _ of text) n += 1;
  return n;
}

/** The example resume is the service's, not the user's: it does not take one of the tier's places. */
export function resumeCount(db: Db, userId: number): number {
  return (db.prepare("SELECT COUNT(*) AS n FROM resumes WHERE user_id = ? AND resume_type != 2").get(userId) as { n: number }).n;
}

const EXAMPLE = {
  name: "Example resume: Frontend engineer",
  education: [{ school: "Riverside University", major: "Computer Science", degree: "本科" }],
  work: [
    "Frontend engineer at Northwind Labs (2021-2024): built a React design system used by 12 product teams; cut page load time by 40% with code splitting and caching.",
  ],
  projects: [
    "Realtime dashboard: WebSocket feed with 50k events per minute, virtualised tables and offline support.",
    "Checkout rewrite: migrated a legacy payment form to TypeScript with end-to-end tests, halving support tickets.",
  ],
};

/**
 * Every account gets one example resume (type 2) the first time its list is read, so the diagnosis and
 * the prediction can be tried before writing anything. It cannot be deleted, so it is seeded once.
 */
export function seedExampleResume(db: Db, userId: number, now: number): void {
  const has = db.prepare("SELECT 1 FROM resumes WHERE user_id = ? AND resume_type = 2").get(userId);
  if (has) return;
  const project = [...EXAMPLE.work.map((w) => WORK_PREFIX + w), ...EXAMPLE.projects.map((p) => PROJECT_PREFIX + p)];
  db.prepare(
    `INSERT INTO resumes (user_id, resume_type, name, education, work_experience, project_experience, project, created_at, updated_at)
     VALUES (?, 2, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    userId,
    EXAMPLE.name,
    JSON.stringify(EXAMPLE.education),
    JSON.stringify(EXAMPLE.work),
    JSON.stringify(EXAMPLE.projects),
    JSON.stringify(project),
    now,
    now,
  );
}
