import { normalizeResume, type ResumeRecord } from "./resumeModel";

export const RESUME_IMPORT_MODEL_KEY = "VolcDoubaoResumeImport";
export const RESUME_IMPORT_ACCEPT = ".pdf,.doc,.docx";
const FORMATS = ["pdf", "doc", "docx"];

export function isSupportedResumeFile(name: string): boolean {
  const dot = name.lastIndexOf(".");
  return dot !== -1 && FORMATS.includes(name.slice(dot + 1).toLowerCase());
}

export function formatFileSize(bytes: number): string {
  if (bytes >= 1024 * 1024) return `${(bytes / (1024 * 1024)).toFixed(1)}MB`;
  if (bytes >= 1024) return `${(bytes / 1024).toFixed(1)}KB`;
  return `${bytes}B`;
}

const isObject = (v: unknown): v is Record<string, unknown> => v !== null && typeof v === "object" && !Array.isArray(v);

/** The parsed record and draft id of an import reply, whichever of its accepted shapes it has. */
export function readImportReply(body: unknown): { draft_id?: string; parsed_resume: ResumeRecord } {
  const outer = isObject(body) ? body : {};
  const payload = isObject(outer.data) ? outer.data : outer;
  const parsed = [payload.parsed_resume, payload.resume, payload.parsedResume].find(isObject) ?? payload;
  const draftId = typeof payload.draft_id === "string" ? payload.draft_id : typeof outer.draft_id === "string" ? outer.draft_id : undefined;
  return { ...(draftId !== undefined ? { draft_id: draftId } : {}), parsed_resume: normalizeResume(parsed) };
}

/** The draft the user reviews: the parsed name, else the file name without its last extension. */
export function draftFromImport(parsed: ResumeRecord, fileName: string): ResumeRecord {
  const dot = fileName.lastIndexOf(".");
  return { ...parsed, id: 0, name: parsed.name || (dot > 0 ? fileName.slice(0, dot) : fileName) };
}
