/**
 * The screenshot answer: one POST to /copilot/vision read as server-sent events ending with
 * "[DONE]". Every outcome becomes a patch of the question's message; nothing is retried, and
 * once the record gate aborts nothing more reaches the list.
 */
import { fetchEventSource } from "@microsoft/fetch-event-source";
import { buildAuthHeaders } from "@/api/client";
import {
  getErrorCode,
  getStreamErrorMessage,
  isEventStream,
  parseStreamMessage,
  readJsonReply,
  streamMessageToPatch,
  type QueueStreamPatch,
} from "@/features/answers";
import { getEndpointConfig } from "@/config/endpoints";

export const VISION_STREAM_PATH = "/copilot/vision";
export const VISION_STREAM_END = "[DONE]";
export const UNKNOWN_VISION_ERROR = "An unknown error occurred.";

export type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface ToolSwitches {
  deepThink: boolean;
  webSearch: boolean;
  calculator: boolean;
  codeInterpreter: boolean;
  imageProcess: boolean;
}

export const TOOLS_OFF: Readonly<ToolSwitches> = Object.freeze({
  deepThink: false,
  webSearch: false,
  calculator: false,
  codeInterpreter: false,
  imageProcess: false,
});

export interface VisionToolFlags {
  deep_think: boolean;
  enable_web_search: boolean;
  enable_calculator: boolean;
  enable_image_process: boolean;
  enable_code_interpreter?: true;
}

/** The code interpreter implies deep thinking and replaces the calculator; web search excludes image processing. */
export function buildVisionToolFlags(tools: ToolSwitches): VisionToolFlags {
  const flags: VisionToolFlags = {
    deep_think: tools.deepThink || tools.codeInterpreter,
    enable_web_search: tools.webSearch,
    enable_calculator: tools.calculator && !tools.codeInterpreter,
    enable_image_process: tools.imageProcess && !tools.webSearch,
  };
  if (tools.codeInterpreter) flags.enable_code_interpreter = true;
  return flags;
}

export interface VisionRequestBody extends VisionToolFlags {
  record_id: number;
  image_urls: string[];
}

export interface VisionStreamOptions {
  body: VisionRequestBody;
  signal: AbortSignal;
  onOpen(response: Response): Promise<void>;
  onMessage(data: string): void;
  onClose(): void;
  /** Sees a transport failure; always throws, which ends the request. */
  onError(error: unknown): never;
}

export type PostVisionStream = (options: VisionStreamOptions) => Promise<void>;

export const postVisionStream: PostVisionStream = ({ body, signal, onOpen, onMessage, onClose, onError }) =>
  fetchEventSource(`${getEndpointConfig().API_BASE_URL}${VISION_STREAM_PATH}`, {
    method: "POST",
    headers: { ...buildAuthHeaders(), Accept: "text/event-stream" },
    body: JSON.stringify(body),
    credentials: "include",
    signal,
    // Written tests run with the window behind the test page; answers must keep coming.
    openWhenHidden: true,
    fetch: (input, init) => globalThis.fetch(input, init),
    onopen: onOpen,
    onmessage: (event) => onMessage(event.data),
    onclose: onClose,
    onerror: onError,
  });

/** The read-aloud client as screenshot answers use it. */
export interface ReadAloudPort {
  isOn(): boolean;
  startStreaming(): Promise<void> | void;
  streamChunk(text: string): void;
  sendFinish(): void;
  disconnect(): void;
}

export const READ_ALOUD_FINISH_DELAY_MS = 600;

export interface TimerPort {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const browserTimers: TimerPort = {
  setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
};

/**
 * Reading a streamed answer aloud: the finish goes out once per answer, a little after the last
 * piece so its audio is complete, or at "[DONE]" when the answer never said it ended.
 */
export class ReadAloudSession {
  private finishTimer: unknown;
  private finishSent = false;

  constructor(
    private readonly port: ReadAloudPort | null,
    private readonly timers: TimerPort = browserTimers,
  ) {}

  private get on(): boolean {
    return this.port?.isOn() === true;
  }

  stopFinishTimer(): void {
    if (this.finishTimer === undefined) return;
    this.timers.clearTimeout(this.finishTimer);
    this.finishTimer = undefined;
  }

  async begin(): Promise<void> {
    this.stopFinishTimer();
    this.finishSent = false;
    if (!this.port) return;
    this.port.disconnect();
    if (!this.on) return;
    try {
      await this.port.startStreaming();
    } catch (error) {
      console.error("Read-aloud could not start:", error);
    }
  }

  answerPiece(text: string, isEnd: boolean): void {
    if (!this.on || !this.port) return;
    if (text !== "") this.port.streamChunk(text);
    if (isEnd && !this.finishSent) {
      this.finishSent = true;
      const port = this.port;
      this.finishTimer = this.timers.setTimeout(() => {
        this.finishTimer = undefined;
        port.sendFinish();
      }, READ_ALOUD_FINISH_DELAY_MS);
    }
  }

  /** "[DONE]": the fallback finish for an answer whose end never came. */
  streamDone(): void {
    if (!this.on || !this.port || this.finishSent) return;
    this.finishSent = true;
    this.port.sendFinish();
  }

  disconnect(): void {
    this.port?.disconnect();
  }
}

export interface VisionRunInput {
  body: VisionRequestBody;
  messageId: string;
  /** The record gate's signal: its abort ends the request and silences it. */
  gateSignal: AbortSignal;
  queuePatch: QueueStreamPatch;
  readAloud: ReadAloudSession;
  t: Translate;
  post?: PostVisionStream;
}

export interface VisionRun {
  controller: AbortController;
  /** Settles once the request is over, whatever the outcome; never rejects. */
  done: Promise<void>;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

export function runVisionRequest({ body, messageId, gateSignal, queuePatch, readAloud, t, post = postVisionStream }: VisionRunInput): VisionRun {
  const controller = new AbortController();
  const onGateAbort = () => controller.abort();
  gateSignal.addEventListener("abort", onGateAbort, { once: true });
  if (gateSignal.aborted) controller.abort();
  let openError: { text: string; code: number | undefined } | null = null;

  const endWithError = (text: string, code: number | undefined, closeThinking: boolean) => {
    readAloud.disconnect();
    queuePatch(
      messageId,
      { answerError: text, answerErrorCode: code, ...(closeThinking ? { isThinkEnd: true, isThinkExpanded: false } : {}), isAnswerEnd: true },
      true,
    );
  };

  const onOpen = async (response: Response) => {
    if (gateSignal.aborted) return;
    if (!response.ok) {
      const reply = await readJsonReply(response);
      const data = reply.ok && isRecord(reply.data) ? reply.data : null;
      const text =
        data && "code" in data && typeof data.message === "string" && data.message !== ""
          ? data.message
          : `Request failed (${response.status})`;
      openError = { text, code: getErrorCode(data) };
      endWithError(text, openError.code, false);
      controller.abort();
      return;
    }
    if (!isEventStream(response)) {
      const reply = await readJsonReply(response);
      if (!reply.ok) {
        endWithError(t("interfaceText.requestFailed"), undefined, false);
        controller.abort();
        return;
      }
      const data = isRecord(reply.data) ? reply.data : {};
      if (data.code !== undefined && data.code !== null && data.code !== 0 && data.code !== "0") {
        const text = typeof data.message === "string" && data.message !== "" ? data.message : UNKNOWN_VISION_ERROR;
        endWithError(text, getErrorCode(data), false);
        controller.abort();
      }
      return;
    }
    queuePatch(messageId, { visionProgressStage: "aiThinking" }, true);
  };

  // A request this side ended (a refusal, the gate) may still have pieces in flight: they change nothing.
  const onMessage = (data: string) => {
    if (controller.signal.aborted) return;
    if (data === VISION_STREAM_END) {
      readAloud.streamDone();
      return;
    }
    const message = parseStreamMessage(data);
    if (!message) return;
    const streamError = getStreamErrorMessage(message);
    if (streamError) {
      endWithError(streamError, getErrorCode(message), true);
      return;
    }
    const change = streamMessageToPatch(message);
    if (!change) return;
    if (message.type === "answer") {
      // Screenshot answers are never fast-mode answers.
      delete change.patch.fastResponse;
      readAloud.answerPiece(message.content as string, message.is_end === true);
    }
    queuePatch(messageId, change.patch, change.final);
  };

  const onClose = () => {
    if (controller.signal.aborted) return;
    queuePatch(messageId, { isThinkEnd: true, isThinkExpanded: false, isAnswerEnd: true }, true);
  };

  const onError = (error: unknown): never => {
    if (!gateSignal.aborted) {
      readAloud.stopFinishTimer();
      readAloud.disconnect();
      if (!controller.signal.aborted) {
        const text = openError?.text ?? t("interfaceText.visionUnavailable");
        endWithError(text, openError?.code ?? getErrorCode(error), true);
        controller.abort();
      }
    }
    throw new Error(t("interfaceText.analysisStopped"));
  };

  const done = post({ body, signal: controller.signal, onOpen, onMessage, onClose, onError })
    .catch((error: unknown) => {
      if (!controller.signal.aborted) console.warn("Screenshot answer ended:", error);
    })
    .finally(() => gateSignal.removeEventListener("abort", onGateAbort));

  return { controller, done };
}
