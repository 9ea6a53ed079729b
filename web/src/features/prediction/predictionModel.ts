export const PREDICTION_PAGE_SIZE = 10;
export const PREDICTION_POLL_MS = 5000;
/** Counted as a text field counts, in UTF-16 code units. */
export const JOB_DESCRIPTION_MAX = 800;

export type PredictionTone = "slate" | "blue" | "emerald" | "red";

export interface PredictionStatusMeta {
  label: string;
  tone: PredictionTone;
  description: string;
}

interface StatusTexts {
  tone: PredictionTone;
  zh: [string, string];
  en: [string, string];
}

// Fixed pairs rather than catalogue keys: the status names belong to the records, not the interface.
const STATUS_TEXTS: Record<number, StatusTexts> = {
  1: { tone: "slate", zh: ["排队中", "任务已提交，正在等待处理"], en: ["Queued", "Your guide is queued."] },
  2: { tone: "blue", zh: ["押题中", "AI 正在分析简历和岗位信息"], en: ["Preparing", "Reviewing your resume and the role."] },
  3: { tone: "emerald", zh: ["押题完成", "押题结果已生成，可查看详情"], en: ["Ready", "Your prep guide is ready to explore."] },
  4: { tone: "red", zh: ["押题失败", "本次押题未生成结果，请稍后重试"], en: ["Failed", "Could not create this guide. Please try again."] },
};
const UNKNOWN_STATUS: StatusTexts = {
  tone: "slate",
  zh: ["未知状态", "暂时无法识别记录状态"],
  en: ["Unknown status", "The status is currently unavailable."],
};

export function getPredictionStatusMeta(status: unknown, language: string | undefined): PredictionStatusMeta {
  const texts = (typeof status === "number" && STATUS_TEXTS[status]) || UNKNOWN_STATUS;
  const [label, description] = (language ?? "").toLowerCase().startsWith("zh") ? texts.zh : texts.en;
  return { label, tone: texts.tone, description };
}

export function isPredictionInProgress(status: unknown): boolean {
  return status === 1 || status === 2;
}

export interface PredictionQuestion {
  question: string;
  answerIdea: string;
  followUpQuestions: string[];
}

const text = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

export function normalizePredictionQuestions(value: unknown): PredictionQuestion[] {
  if (!Array.isArray(value)) return [];
  const questions: PredictionQuestion[] = [];
  for (const item of value) {
    if (!item || typeof item !== "object") continue;
    const raw = item as Record<string, unknown>;
    const question = text(raw.question);
    if (!question) continue;
    const answerIdea = text(raw.answer_idea) || text(raw.answer);
    const followUps = Array.isArray(raw.follow_up_questions) ? raw.follow_up_questions.map(text).filter(Boolean) : [];
    questions.push({ question, answerIdea, followUpQuestions: followUps });
  }
  return questions;
}

/**
 * Keeps at most `max` UTF-16 units, dropping a character whose second half would fall past the
 * limit so no lone surrogate is ever left at the end.
 */
export function cutJobDescription(value: string, max = JOB_DESCRIPTION_MAX): string {
  if (value.length <= max) return value;
  let end = 0;
  for (const char of value) {
    if (end + char.length > max) break;
    end += char.length;
  }
  return value.slice(0, end);
}

export const questionElementId = (index: number) => `prediction-question-${index + 1}`;
export const questionNumber = (index: number) => String(index + 1).padStart(2, "0");

export const OUTLINE_TOP_LINE_PX = 140;
export const OUTLINE_BOTTOM_SLACK_PX = 8;

/**
 * Which outline entry is active: the last question at the page bottom (a short last question never
 * reaches the line otherwise), else the last one whose top has passed the line, else the first.
 */
export function activeQuestionIndex(
  tops: readonly number[],
  view: { scrollY: number; innerHeight: number; scrollHeight: number },
): number {
  if (tops.length === 0) return 0;
  if (view.scrollY + view.innerHeight >= view.scrollHeight - OUTLINE_BOTTOM_SLACK_PX) return tops.length - 1;
  let active = 0;
  for (let i = 0; i < tops.length; i += 1) {
    if (tops[i] > OUTLINE_TOP_LINE_PX) break;
    active = i;
  }
  return active;
}

/** Catalogue key (under resume.prediction.errors) or the error's own message for a failed request. */
export function describePredictionError(error: unknown): { key: string } | { message: string } {
  const e = (error ?? {}) as { response?: { status?: number }; message?: unknown; code?: unknown };
  const status = e.response?.status;
  const message = typeof e.message === "string" ? e.message : "";
  if (status === 401) return { key: "unauthorized" };
  if (status === 403) return { key: "forbidden" };
  if (status === 404) return { key: "notFound" };
  if (status === 429) return { key: "tooManyRequests" };
  if (typeof status === "number" && status >= 500) return { key: "server" };
  if (message.toLowerCase().includes("timeout") || e.code === "ECONNABORTED") return { key: "timeout" };
  if (message.includes("Network Error")) return { key: "network" };
  return message ? { message } : { key: "default" };
}
