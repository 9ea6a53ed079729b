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
