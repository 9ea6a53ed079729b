/** The JSON text frames of the speech sockets (audio travels in binary frames). */

export interface SpeechFrameHeader {
  action?: string;
  event?: string;
  task_id?: string;
  streaming?: string;
  error_message?: string;
  audio_stream_mode?: string;
  [key: string]: unknown;
}

export interface SpeechFrame {
  header?: SpeechFrameHeader;
  payload?: Record<string, unknown>;
  event?: string;
  error?: unknown;
  error_message?: string;
  direct?: unknown;
  [key: string]: unknown;
}

export interface RecognizedSentence {
  text?: string;
  index?: number | null;
  begin_time?: number | null;
  end_time?: number | null;
  sentence_end?: boolean;
  heartbeat?: boolean;
  prefetch?: boolean;
}

export function parseFrame(data: string): SpeechFrame | null {
  try {
    const value: unknown = JSON.parse(data);
    return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as SpeechFrame) : null;
  } catch {
    return null;
  }
}

/** Commands carry `header.action`, events `header.event`; a frame without a header names its event at the top. */
export function frameEvent(frame: SpeechFrame): string | undefined {
  if (frame.header && typeof frame.header === "object") return frame.header.event;
  return typeof frame.event === "string" ? frame.event : undefined;
}

export function frameSentence(frame: SpeechFrame): RecognizedSentence | null {
  const output = frame.payload?.output;
  if (typeof output !== "object" || output === null) return null;
  const sentence = (output as Record<string, unknown>).sentence;
  return typeof sentence === "object" && sentence !== null ? (sentence as RecognizedSentence) : null;
}

export interface RunTaskOptions {
  taskId: string;
  languageCode: string;
  interviewEndpointing?: boolean;
}

export function runTaskFrame({ taskId, languageCode, interviewEndpointing }: RunTaskOptions): SpeechFrame {
  const parameters: Record<string, unknown> = {
    format: "pcm",
    sample_rate: 16000,
    disfluency_removal_enabled: false,
    punctuation_prediction_enabled: true,
    semantic_punctuation_enabled: false,
    max_sentence_silence: 1000,
  };
  if (interviewEndpointing) parameters.interview_endpointing = true;
  return {
    header: { action: "run-task", task_id: taskId, streaming: "duplex" },
    payload: {
      task_group: "audio",
      task: "asr",
      function: "recognition",
      parameters,
      language_code: languageCode,
      input: {},
    },
  };
}

export function finishTaskFrame(taskId: string): SpeechFrame {
  return { header: { action: "finish-task", task_id: taskId, streaming: "duplex" }, payload: { input: {} } };
}
