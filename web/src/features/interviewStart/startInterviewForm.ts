/**
 * The start form's rules without React: its values and schema, the create request built from
 * them, the required-field progress and how a select's choice lands in a numeric field.
 */
import { z } from "zod";
import { DEFAULT_SPEECH_LANGUAGE_NAME } from "@/features/speech";

export interface StartInterviewValues {
  company: string;
  position: string;
  language_name: string;
  resume_id?: number;
  knowledge_group_id?: number;
  hotword_group_id?: number;
  job_desc: string;
  style_prompt: string;
  question_translation_language: string;
  answer_translation_language: string;
}

export interface StartInterviewMessages {
  company: string;
  position: string;
}

const optionalId = z.preprocess(
  (value) => (value === undefined || value === null || value === "" ? undefined : Number(value)),
  z.number().finite().optional(),
);

/** Checked on every change. The company is sent as typed, so blanks pass here and count as missing below. */
export function createStartInterviewSchema(messages: StartInterviewMessages) {
  return z.object({
    company: z.string().min(1, messages.company),
    position: z.string().min(1, messages.position),
    language_name: z.string(),
    resume_id: optionalId,
    knowledge_group_id: optionalId,
    hotword_group_id: optionalId,
    job_desc: z.string(),
    style_prompt: z.string(),
    question_translation_language: z.string(),
    answer_translation_language: z.string(),
  });
}

export function defaultStartInterviewValues(resumeId?: number): StartInterviewValues {
  return {
    company: "",
    position: "",
    language_name: DEFAULT_SPEECH_LANGUAGE_NAME,
    resume_id: resumeId,
    job_desc: "",
    style_prompt: "",
    question_translation_language: "",
    answer_translation_language: "",
  };
}

/** A query parameter such as `resumeId`: a number when it reads as one, else nothing. */
export function parseOptionalId(text: string | null | undefined): number | undefined {
  if (text === null || text === undefined || text.trim() === "") return undefined;
  const value = Number(text);
  return Number.isFinite(value) ? value : undefined;
}

export interface CreateInterviewBody {
  interview_type: 1;
  company: string;
  position: string;
  language_name: string;
  resume_id?: number;
  knowledge_group_id?: number;
  hotword_group_id?: number;
  job_desc?: string;
  style_prompt: string;
  question_translation_language: string;
  answer_translation_language: string;
}

/** Company and style as typed; the job description trimmed and left out when blank; absent ids left out. */
export function buildCreateInterviewBody(values: StartInterviewValues): CreateInterviewBody {
  const body: CreateInterviewBody = {
    interview_type: 1,
    company: values.company,
    position: values.position,
    language_name: values.language_name,
    style_prompt: values.style_prompt ?? "",
    question_translation_language: values.question_translation_language ?? "",
    answer_translation_language: values.answer_translation_language ?? "",
  };
  for (const field of ["resume_id", "knowledge_group_id", "hotword_group_id"] as const) {
    const id = values[field];
    if (typeof id === "number" && Number.isFinite(id)) body[field] = id;
  }
  const jobDesc = (values.job_desc ?? "").trim();
  if (jobDesc !== "") body.job_desc = jobDesc;
  return body;
}

export const REQUIRED_FIELDS = [
  { field: "company", labelKey: "interview.startModal.company" },
  { field: "position", labelKey: "interview.startModal.position" },
  { field: "language_name", labelKey: "interview.startModal.language" },
] as const;

export type RequiredField = (typeof REQUIRED_FIELDS)[number]["field"];

export interface RequiredProgress {
  completed: number;
  total: number;
  /** Label keys of the items still missing, in form order. */
  missing: string[];
}

export function requiredProgress(values: Pick<StartInterviewValues, RequiredField>): RequiredProgress {
  const missing = REQUIRED_FIELDS.filter(({ field }) => (values[field] ?? "").trim() === "").map(({ labelKey }) => labelKey);
  return { completed: REQUIRED_FIELDS.length - missing.length, total: REQUIRED_FIELDS.length, missing };
}

/** Chinese lists take the enumeration comma, others a comma and a blank. */
export function joinFieldLabels(labels: string[], uiLanguage: string): string {
  return labels.join(uiLanguage.toLowerCase().startsWith("zh") ? "、" : ", ");
}

/** Fixed entries of the resume, knowledge-base and hot-word selects. */
export const NONE_OPTION = "none";
export const CREATE_NEW_OPTION = "create-new";
export const LOADING_OPTION = "loading";

export type SelectChoice = { kind: "clear" } | { kind: "createNew" } | { kind: "set"; id: number };

export function readSelectChoice(choice: string): SelectChoice {
  if (choice === NONE_OPTION || choice === LOADING_OPTION) return { kind: "clear" };
  if (choice === CREATE_NEW_OPTION) return { kind: "createNew" };
  const id = Number(choice);
  return choice.trim() !== "" && Number.isFinite(id) ? { kind: "set", id } : { kind: "clear" };
}

export interface LanguageOption {
  /** The Chinese name a record stores. */
  value: string;
  label: string;
  code: string;
}

export function isOfferedLanguage(name: string, options: readonly LanguageOption[]): boolean {
  return options.some((option) => option.value === name);
}
