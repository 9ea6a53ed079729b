/**
 * Constants with no runtime imports: the answer card and these badges import each other's
 * features, so anything read while modules load must live here.
 */
import type { ToolStatus } from "@/features/answers";

export const TOOL_TRACE_KEY = "interview.detail.toolTrace";

/** Text and pill colours per display status. */
export const STATUS_TONE: Record<ToolStatus, string> = {
  in_progress: "text-blue-600 bg-blue-500/10 border-blue-500/30 dark:text-blue-300",
  completed: "text-green-700 bg-green-500/10 border-green-500/30 dark:text-green-300",
  failed: "text-red-600 bg-red-500/10 border-red-500/30 dark:text-red-300",
  skipped: "text-muted-foreground bg-muted border-border",
};
