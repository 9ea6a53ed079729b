import { randomUUID } from "node:crypto";

export type ImportTaskStatus = "running" | "success" | "failed";

export interface ImportTask {
  id: string;
  userId: number;
  groupId: number;
  status: ImportTaskStatus;
  total: number;
  processed: number;
  inserted: number;
  failed: { index: number; reason: string }[];
  errorMessage: string;
  finishedAt: number | null;
}

/** Background imports, kept in memory: after a restart the service no longer knows a task and says so. */
export class ImportTasks {
  private readonly tasks = new Map<string, ImportTask>();

  constructor(private readonly keepFinishedMs = 60 * 60 * 1000) {}

  create(userId: number, groupId: number, total: number): ImportTask {
    this.prune();
    const task: ImportTask = {
      id: randomUUID(),
      userId,
      groupId,
      status: "running",
      total,
      processed: 0,
      inserted: 0,
      failed: [],
      errorMessage: "",
      finishedAt: null,
    };
    this.tasks.set(task.id, task);
    return task;
  }

  /** Another user's task reads as unknown. */
  find(userId: number, id: string): ImportTask | undefined {
    const task = this.tasks.get(id);
    return task && task.userId === userId ? task : undefined;
  }

  finish(task: ImportTask, status: Exclude<ImportTaskStatus, "running">, errorMessage = ""): void {
    task.status = status;
    task.errorMessage = errorMessage;
    task.finishedAt = Date.now();
  }

  private prune(): void {
    const now = Date.now();
    for (const [id, task] of this.tasks) {
      if (task.finishedAt !== null && now - task.finishedAt > this.keepFinishedMs) this.tasks.delete(id);
    }
  }
}

export function taskReply(task: ImportTask) {
  return {
    task_id: task.id,
    status: task.status,
    inserted_count: task.inserted,
    failed_items: task.failed,
    total_count: task.total,
    processed_count: task.processed,
    error_message: task.errorMessage,
  };
}
