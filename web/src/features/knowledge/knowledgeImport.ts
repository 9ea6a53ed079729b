import { countCodePoints } from "./knowledgeItems";

export const KNOWLEDGE_QA_IMPORT_FORMATS = ["xlsx", "xls", "csv"] as const;
export const KNOWLEDGE_DOCUMENT_IMPORT_FORMATS = ["docx", "doc", "pdf"] as const;
export const KNOWLEDGE_TEMPLATE_FORMATS = ["xlsx", "csv"] as const;
export type KnowledgeTemplateFormat = (typeof KNOWLEDGE_TEMPLATE_FORMATS)[number];

export const getKnowledgeTemplateFileName = (format: string) => `knowledge_qa_template.${format}`;

export const getImportFormats = (type: "qa" | "document"): readonly string[] =>
  type === "document" ? KNOWLEDGE_DOCUMENT_IMPORT_FORMATS : KNOWLEDGE_QA_IMPORT_FORMATS;

export const getImportAccept = (type: "qa" | "document") => getImportFormats(type).map((f) => `.${f}`).join(",");

export function getFileFormat(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

export function formatFileSize(bytes: number): string {
  if (!(bytes > 0)) return "0 KB";
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) {
    const kb = bytes / 1024;
    return `${kb < 10 ? kb.toFixed(1) : Math.round(kb)} KB`;
  }
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export interface ImportQaRow { question: string; answer: string }
export interface ImportChunkRow { content: string }

export const isValidQaRow = (r: ImportQaRow) => r.question.trim() !== "" && r.answer.trim() !== "";
export const isValidChunkRow = (r: ImportChunkRow) => r.content.trim() !== "";
export const qaRowLength = (r: ImportQaRow) => countCodePoints(r.question.trim()) + countCodePoints(r.answer.trim());
export const chunkRowLength = (r: ImportChunkRow) => countCodePoints(r.content.trim());

export type ImportTaskStatus = "running" | "success" | "failed";
export interface ImportTask {
  task_id?: string;
  status: ImportTaskStatus;
  inserted_count?: number;
  failed_items?: unknown[];
  total_count?: number;
  processed_count?: number;
  error_message?: string;
}

export const TASK_FIRST_POLL_MS = 800;
export const TASK_POLL_MS = 1500;
export const TASK_RETRY_MS = 3000;
/** Consecutive failed polls after which the task is given up as failed. */
export const TASK_MAX_POLL_FAILURES = 5;

export function taskProgress(task: Pick<ImportTask, "processed_count" | "total_count">): number {
  const total = task.total_count ?? 0;
  if (!(total > 0)) return 0;
  return Math.min(100, Math.round(((task.processed_count ?? 0) / total) * 100));
}

/** The service has forgotten the task (restart, expired sign-in): polling again cannot help. */
function isLostTask(error: unknown): boolean {
  const status = (error as { response?: { status?: unknown } } | null)?.response?.status;
  return status === 401 || status === 403 || status === 404 || status === 410;
}

export interface TaskPollerHandlers {
  fetchTask: (taskId: string) => Promise<ImportTask>;
  /** Every reply, and the failed state the poller decides on itself. */
  onUpdate: (task: ImportTask) => void;
  /** A poll that failed but will be retried. */
  onPollError: (error: unknown) => void;
  /** The poller gave up: `task` is the failed state it reports through onUpdate too. */
  onGiveUp?: (error: unknown) => void;
}

/**
 * Follows one running task until it leaves "running". Returns a cancel function; a reply that
 * arrives after cancelling is ignored.
 */
export function pollImportTask(task: ImportTask, handlers: TaskPollerHandlers): () => void {
  let cancelled = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let failures = 0;
  let last = task;
  const taskId = task.task_id;
  if (!taskId || task.status !== "running") return () => {};

  const schedule = (ms: number) => {
    timer = setTimeout(poll, ms);
  };
  const poll = async () => {
    try {
      const reply = await handlers.fetchTask(taskId);
      if (cancelled) return;
      failures = 0;
      last = { ...reply, task_id: reply.task_id ?? taskId, status: reply.status ?? "running" };
      handlers.onUpdate(last);
      if (last.status === "running") schedule(TASK_POLL_MS);
    } catch (error) {
      if (cancelled) return;
      failures += 1;
      if (isLostTask(error) || failures >= TASK_MAX_POLL_FAILURES) {
        const failed: ImportTask = { ...last, status: "failed", error_message: "" };
        handlers.onGiveUp?.(error);
        handlers.onUpdate(failed);
        return;
      }
      handlers.onPollError(error);
      schedule(TASK_RETRY_MS);
    }
  };
  schedule(TASK_FIRST_POLL_MS);
  return () => {
    cancelled = true;
    if (timer !== undefined) clearTimeout(timer);
  };
}
