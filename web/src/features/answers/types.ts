/** Data shapes shared by the answer stream, the patch queue and the cards. */

export const TOOL_IDS = ["web_search", "image_process", "calculator", "code_interpreter", "knowledge_recall"] as const;
export type ToolId = (typeof TOOL_IDS)[number];

export const TOOL_STATUSES = ["in_progress", "completed", "failed", "skipped"] as const;
export type ToolStatus = (typeof TOOL_STATUSES)[number];

export interface ToolEvent {
  stage: string;
  time?: number;
  at?: number;
  display_key?: string;
  message?: string;
  tool?: string;
}

export interface ToolSource {
  url?: string;
  title?: string;
  site?: string;
  site_name?: string;
}

export interface CodeExecution {
  id?: string;
  code?: string;
  logs?: string;
  truncated?: boolean;
  status?: string;
}

export interface CodeInterpreterResult {
  execution_count?: number;
  executions?: CodeExecution[];
  details_truncated?: boolean;
}

export interface ImageOperation {
  type?: string;
  action?: string;
  image_index?: number;
  bbox?: unknown;
  crop?: unknown;
  degree?: number;
  scale?: number;
  points?: unknown;
  draw_line?: unknown;
  result_image_url?: string;
  summary?: string;
}

export interface ImageProcessResult {
  image_count?: number;
  operations?: ImageOperation[];
  actions?: ImageOperation[];
}

export interface CalculatorResult {
  expression?: string;
  result?: string | number;
  error?: string;
}

export interface KnowledgeItem {
  question?: string;
  answer?: string;
}

export interface ToolResults {
  sources?: ToolSource[];
  code_interpreter?: CodeInterpreterResult;
  image_process?: ImageProcessResult;
  calculator?: CalculatorResult;
  knowledge?: { items?: KnowledgeItem[]; [key: string]: unknown };
  [key: string]: unknown;
}

export interface ToolTraceEntry {
  tool: ToolId;
  status: ToolStatus;
  error?: string;
  charge_seconds?: number;
  events: ToolEvent[];
  results?: ToolResults;
}

export interface ToolTrace {
  version: number;
  tools: ToolTraceEntry[];
}

export const EMPTY_TOOL_TRACE: ToolTrace = Object.freeze({ version: 1, tools: [] }) as ToolTrace;

export type VisionProgressStage = "uploading" | "aiThinking";

/** One entry of the session's question list. Entries are replaced, never changed in place. */
export interface SessionMessage {
  messageId: string;
  question: string;
  answer?: string;
  created_at?: number;
  isQuestionEnd?: boolean;
  isAnswerEnd?: boolean;
  /** 1 interviewer, 2 candidate (or a text that is not an interviewer question). */
  role?: number;
  pending?: boolean;
  images?: string[];
  type?: number;
  thinkContent?: string;
  isThinkEnd?: boolean;
  isThinkExpanded?: boolean;
  toolTrace?: ToolTrace;
  fastResponse?: boolean;
  fromVision?: boolean;
  /** The stored question is HTML (a screenshot question of a reopened record): shown sanitised. */
  questionHtml?: boolean;
  visionProgressStage?: VisionProgressStage;
  answerError?: string;
  answerErrorCode?: number;
  enableWebSearch?: boolean;
  enableCalculator?: boolean;
  /** The answer comes from a prefetch; the card sends no request of its own. */
  skipAutoAnswerRequest?: boolean;
}

export const ROLE_INTERVIEWER = 1;
export const ROLE_CANDIDATE = 2;

/** One change to one message, applied by the patch queue. */
export interface StreamPatch {
  /** The answer is asked again: what the failed attempt left is dropped first. */
  restart?: boolean;
  answer?: string;
  thinkContent?: string;
  fastResponse?: boolean;
  isThinkEnd?: boolean;
  isThinkExpanded?: boolean;
  isAnswerEnd?: boolean;
  answerError?: string;
  answerErrorCode?: number;
  visionProgressStage?: VisionProgressStage;
  toolTrace?: ToolTrace;
  toolTracePayload?: unknown;
}

/** A message of the answer stream as the service sends it. */
export interface AnswerStreamMessage {
  type?: string;
  content?: unknown;
  is_end?: boolean;
  fast_response?: boolean;
  payload?: unknown;
  code?: unknown;
  message?: unknown;
}
