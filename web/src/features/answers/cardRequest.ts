/**
 * The answer card's own request: sends the question once, hands every stream message to the page
 * and reports errors and the end. The card never changes the list itself.
 */
import i18next from "i18next";
import { isEventStream, postAnswerStream, readJsonReply, type AnswerRequestBody } from "./answerRequest";
import { getErrorCode, getStreamErrorMessage, parseStreamMessage } from "./streamErrors";
import { connectionMonitor, describeFailure } from "@/features/connection";
import { ROLE_CANDIDATE, type AnswerStreamMessage, type SessionMessage } from "./types";

export interface CardRequestCallbacks {
  /** A stream message re-serialised with only the fields the page reads. */
  onAnswer(text: string): void;
  onError(text: string, code: number | undefined): void;
  onAnswerEnd(): void;
  onRoleChange(role: number): void;
}

/** Whether a card sends its request now. Only screenshot questions carry HTML, whatever a typed text contains. */
export function shouldSendAnswerRequest(
  message: Pick<SessionMessage, "isQuestionEnd" | "skipAutoAnswerRequest" | "images" | "fromVision">,
  state: { sessionEnded?: boolean; alreadySent: boolean },
): boolean {
  return (
    !state.sessionEnded &&
    message.isQuestionEnd === true &&
    !state.alreadySent &&
    !message.skipAutoAnswerRequest &&
    !(message.images && message.images.length > 0) &&
    !message.fromVision
  );
}

function forwardable(message: AnswerStreamMessage): Record<string, unknown> | undefined {
  switch (message.type) {
    case "think":
      return { type: message.type, content: message.content, is_end: message.is_end };
    case "answer":
      if (typeof message.content !== "string") return undefined;
      return { type: message.type, fast_response: message.fast_response, content: message.content, is_end: message.is_end };
    case "tool_event":
    case "tool_result":
      return { type: message.type, payload: message.payload, is_end: message.is_end };
    default:
      return undefined;
  }
}

/** The request never got a reply: the browser's own text would reach the user otherwise. */
function transportFailure(error: unknown): string {
  const failure = describeFailure(error, i18next.t("interfaceText.requestFailed"));
  connectionMonitor.reportFailure(failure.kind);
  return failure.text;
}

export interface CardRequestHandle {
  controller: AbortController;
  /** Settles after the end has been reported. */
  done: Promise<void>;
  /** Drops every later callback (a request replaced before it could report anything). */
  silence(): void;
}

export function runCardAnswerRequest(
  body: AnswerRequestBody,
  callbacks: CardRequestCallbacks,
  request: typeof postAnswerStream = postAnswerStream,
): CardRequestHandle {
  const controller = new AbortController();
  let silent = false;
  let accumulated = "";
  const report = <A extends unknown[]>(fn: (...args: A) => void, ...args: A) => {
    if (!silent) fn(...args);
  };
  const fail = (text: string, code: number | undefined) => {
    report(callbacks.onError, text, code);
    report(callbacks.onAnswerEnd);
  };

  const run = request({
    body,
    signal: controller.signal,
    onOpen: async (response) => {
      connectionMonitor.reportSuccess();
      if (isEventStream(response)) return;
      const reply = await readJsonReply(response);
      if (!reply.ok) {
        fail(i18next.t("interfaceText.requestFailed"), undefined);
        controller.abort();
        return;
      }
      const data = reply.data as { code?: unknown; message?: unknown } | null;
      if (data && typeof data === "object" && data.code && data.code !== "0") {
        const message = typeof data.message === "string" && data.message ? data.message : i18next.t("interfaceText.unexpectedError");
        fail(message, getErrorCode(data));
        controller.abort();
      }
    },
    onMessage: (data) => {
      const message = parseStreamMessage(data);
      if (!message) return;
      const streamError = getStreamErrorMessage(message);
      if (streamError) {
        fail(streamError, getErrorCode(message));
        return;
      }
      const forward = forwardable(message);
      if (!forward) return;
      if (message.type === "answer") accumulated += message.content as string;
      report(callbacks.onAnswer, JSON.stringify(forward));
    },
  });

  const done = run
    .catch((error: unknown) => {
      if (controller.signal.aborted) return;
      fail(transportFailure(error), getErrorCode(error));
      controller.abort();
    })
    .then(() => {
      report(callbacks.onAnswerEnd);
      if (accumulated === "no") report(callbacks.onRoleChange, ROLE_CANDIDATE);
    });

  return {
    controller,
    done,
    silence: () => {
      silent = true;
    },
  };
}
