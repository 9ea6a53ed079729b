/**
 * The resume record as the pages hold it, and the rules every resume screen shares: normalising what the
 * service or an import sends, the combined experience list with its prefixes, limits and save checks.
 */

export const WORK_PREFIX = "工作经历：";
export const PROJECT_PREFIX = "项目经历：";
const WORK_PREFIXES = ["工作经历：", "工作经历:"];
const PROJECT_PREFIXES = ["项目经历：", "项目经历:"];

export interface EducationRow {
  school: string;
  major: string;
  degree: string;
}

export interface ResumeRecord {
  id: number;
  resume_id?: number;
  resume_type: 1 | 2;
  name: string;
  update_time?: string;
  education: EducationRow[];
  work_experience: string[];
  project_experience: string[];
  project: string[];
}

/** Degrees are stored as these texts; the pages show them through the keys beside them. */
export const DEGREE_OPTIONS = [
  { value: "初中及以下", key: "resume.edit.degreeOptions.junior" },
  { value: "中专/中技", key: "resume.edit.degreeOptions.vocational" },
  { value: "高中", key: "resume.edit.degreeOptions.high" },
  { value: "大专", key: "resume.edit.degreeOptions.college" },
  { value: "本科", key: "resume.edit.degreeOptions.bachelor" },
  { value: "硕士", key: "resume.edit.degreeOptions.master" },
  { value: "博士", key: "resume.edit.degreeOptions.doctor" },
] as const;
export const DEFAULT_DEGREE = "本科";
export const MAX_EDUCATION_ROWS = 10;

export const EMPTY_RESUME: ResumeRecord = {
  id: 0,
  resume_type: 1,
  name: "",
  education: [],
  work_experience: [""],
  project_experience: [""],
  project: [""],
};

export const newEducationRow = (): EducationRow => ({ school: "", major: "", degree: DEFAULT_DEGREE });

export function cleanTextList(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((v): v is string => typeof v === "string").map((v) => v.trim()).filter((v) => v !== "");
}

function stripPrefix(entry: string, prefixes: string[]): string | undefined {
  const prefix = prefixes.find((p) => entry.startsWith(p));
  return prefix === undefined ? undefined : entry.slice(prefix.length).trimStart();
}

export function splitCombinedExperience(list: string[]): { work: string[]; project: string[] } {
  const work: string[] = [];
  const project: string[] = [];
  for (const entry of list) {
    const asWork = stripPrefix(entry, WORK_PREFIXES);
    if (asWork !== undefined) work.push(asWork);
    else project.push(stripPrefix(entry, PROJECT_PREFIXES) ?? entry);
  }
  return { work, project };
}

export function buildCombinedExperience(work: string[], project: string[]): string[] {
  return [...work.map((w) => WORK_PREFIX + w), ...project.map((p) => PROJECT_PREFIX + p)];
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

/**
 * Any value to a resume record. The two separate lists win when they hold anything; when both are
 * missing or both empty the entries come from the combined list, so a record whose separate lists came
 * back empty beside a filled combined list does not open empty (and is not wiped by its next save).
 */
export function normalizeResume(value: unknown): ResumeRecord {
  const source = value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  const combined = cleanTextList(source.project);
  const separateWork = cleanTextList(source.work_experience);
  const separateProject = cleanTextList(source.project_experience);
  const { work, project } =
    separateWork.length > 0 || separateProject.length > 0
      ? { work: separateWork, project: separateProject }
      : splitCombinedExperience(combined);
  const rebuilt = buildCombinedExperience(work, project);
  const record: ResumeRecord = {
    id: typeof source.id === "number" && Number.isFinite(source.id) ? source.id : 0,
    resume_type: source.resume_type === 2 ? 2 : 1,
    name: text(source.name),
    education: (Array.isArray(source.education) ? source.education : [])
      .filter((row): row is Record<string, unknown> => row !== null && typeof row === "object" && !Array.isArray(row))
      .map((row) => ({ school: text(row.school), major: text(row.major), degree: text(row.degree) })),
    work_experience: work,
    project_experience: project,
    project: rebuilt.length > 0 ? rebuilt : combined,
  };
  if (typeof source.resume_id === "number") record.resume_id = source.resume_id;
  if (typeof source.update_time === "string") record.update_time = source.update_time;
  return record;
}

export function codePointLength(value: string): number {
  let n = 0;
  for (const _ of value) n += 1;
  return n;
}

/** An edit fits when the new text is within the limit, or when it shortens a text already over it. */
export function canChangeWithinLimit({ currentValue, nextValue, limit }: { currentValue: string; nextValue: string; limit: number }) {
  const next = codePointLength(nextValue);
  return next <= limit || next < codePointLength(currentValue);
}

/** The counter is highlighted from 90 % of the limit. */
export const isNearLimit = (value: string, limit: number) => codePointLength(value) > limit * 0.9;

export interface ResumeLimits {
  charLimit: number;
  countLimit: number;
  /** null: no cap while the tier is unknown. */
  maxCount: number | null;
}

interface TierResume {
  resume?: { max_count?: unknown; max_experience_count?: unknown; single_project_max_chars?: unknown };
}

const positive = (value: unknown): number | null =>
  typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : null;

export function resolveResumeLimits(currentTier: TierResume | null | undefined, firstTier: TierResume | undefined): ResumeLimits {
  return {
    charLimit:
      positive(currentTier?.resume?.single_project_max_chars) ?? positive(firstTier?.resume?.single_project_max_chars) ?? 200,
    countLimit: positive(currentTier?.resume?.max_experience_count) ?? positive(firstTier?.resume?.max_experience_count) ?? 3,
    maxCount: positive(currentTier?.resume?.max_count),
  };
}

/** The example resume is the service's and takes no place of the tier. */
export const ownResumeCount = (resumes: ResumeRecord[]) => resumes.filter((r) => r.resume_type !== 2).length;

export const canCreateResume = (resumes: ResumeRecord[], maxCount: number | null) =>
  maxCount === null || ownResumeCount(resumes) < maxCount;

export type SaveRefusal =
  | { key: "resume.edit.errors.nameRequired" }
  | { key: "interfaceText.projectCapacity"; limit: number }
  | { key: "resume.edit.errors.maxProject"; count: number };

export type SaveRequest = {
  resume_id: number;
  name: string;
  education: EducationRow[];
  work_experience: string[];
  project_experience: string[];
  project: string[];
  draft_id?: string;
};

/** Checks a resume and builds its save request, or names the first reason it cannot be saved. */
export function buildSaveRequest(
  resume: ResumeRecord,
  limits: Pick<ResumeLimits, "charLimit" | "countLimit">,
): { ok: true; request: SaveRequest } | { ok: false; refusal: SaveRefusal } {
  const name = resume.name.trim();
  if (name === "") return { ok: false, refusal: { key: "resume.edit.errors.nameRequired" } };
  const work = cleanTextList(resume.work_experience);
  const project = cleanTextList(resume.project_experience);
  if ([...work, ...project].some((e) => codePointLength(e) > limits.charLimit)) {
    return { ok: false, refusal: { key: "interfaceText.projectCapacity", limit: limits.charLimit } };
  }
  if (work.length > limits.countLimit || project.length > limits.countLimit) {
    return { ok: false, refusal: { key: "resume.edit.errors.maxProject", count: limits.countLimit } };
  }
  return {
    ok: true,
    request: {
      resume_id: resume.id,
      name,
      education: resume.education,
      work_experience: work,
      project_experience: project,
      project: buildCombinedExperience(work, project),
    },
  };
}

export const experienceCount = (r: ResumeRecord) => r.work_experience.length + r.project_experience.length;
export const isDiagnosable = (r: ResumeRecord) => experienceCount(r) > 0;
export const isRich = (r: ResumeRecord) => experienceCount(r) > 3;
export const completionPercent = (r: ResumeRecord) =>
  Math.min(100, 20 + (r.education.length > 0 ? 40 : 0) + (experienceCount(r) > 0 ? 40 : 0));

export function resumeCounters(resumes: ResumeRecord[]) {
  return {
    total: resumes.length,
    diagnosable: resumes.filter(isDiagnosable).length,
    rich: resumes.filter(isRich).length,
  };
}

/** Local "YYYY-MM-DD HH:mm", or "--" for a missing or unreadable time. */
export function formatLocalMinute(value: string | undefined | null): string {
  if (!value) return "--";
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return "--";
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} ${pad(date.getHours())}:${pad(date.getMinutes())}`;
}

/** The resumes of a list reply, normalised. */
export function readResumeList(reply: unknown): ResumeRecord[] {
  const list = (reply as { resume?: unknown } | null | undefined)?.resume;
  return Array.isArray(list) ? list.map(normalizeResume) : [];
}
