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
}

export function runCardAnswerRequest(
  body: AnswerRequestBody,
  callbacks: CardRequestCallbacks,
  request: typeof postAnswerStream = postAnswerStream,
): CardRequestHandle {
  const controller = new AbortController();
  let accumulated = "";
  const fail = (text: string, code: number | undefined) => {
    callbacks.onError(text, code);
    callbacks.onAnswerEnd();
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
      callbacks.onAnswer(JSON.stringify(forward));
    },
  });

  const done = run
    .catch((error: unknown) => {
      if (controller.signal.aborted) return;
      fail(transportFailure(error), getErrorCode(error));
      controller.abort();
    })
    .then(() => {
      callbacks.onAnswerEnd();
      if (accumulated === "no") callbacks.onRoleChange(ROLE_CANDIDATE);
    });

  return { controller, done };
}

export interface CardRequestError {
  text: string;
  code: number | undefined;
}

/** What the page hears of a message's request, as the props of the card that shows it. */
export interface MessageRequestCallbacks {
  onAnswer?(messageId: string, text: string): void;
  onAnswerEnd?(messageId: string): void;
  onRoleChange?(messageId: string, role: number): void;
}

/** A message's own request and what it failed with, shared by the cards that show the message. */
export interface HeldCardRequest {
  handle: CardRequestHandle | null;
  error: CardRequestError | null;
  /** The callbacks of the card that took the message last: a request outlives the card that sent it. */
  callbacks: { current: MessageRequestCallbacks };
  /** Reports a new error (or none) to every card that shows the message. */
  setError(error: CardRequestError | null): void;
}

interface HeldEntry extends HeldCardRequest {
  /** One per card that shows the message. */
  listeners: Set<(error: CardRequestError | null) => void>;
}

// A request belongs to its message, not to the card that sent it: a card mounted again for the same
// message (the session screen switching between its wide and narrow layouts, or development's
// double mounting) takes the running request and its error over, instead of the answer being cut
// short and reported as ended. Only when no card shows the message any more is the request stopped.
const held = new Map<string, HeldEntry>();

export function heldCardRequest(messageId: string): HeldCardRequest | undefined {
  return held.get(messageId);
}

/**
 * Called by a card when it mounts, with its props: `onError` gets the message's current error at
 * once and every later one. Returns the release, to call when the card unmounts.
 */
export function holdCardRequest(
  messageId: string,
  callbacks: { current: MessageRequestCallbacks },
  onError: (error: CardRequestError | null) => void,
): () => void {
  let entry = held.get(messageId);
  if (!entry) {
    const created: HeldEntry = {
      handle: null,
      error: null,
      callbacks,
      listeners: new Set(),
      setError(error) {
        created.error = error;
        for (const listener of [...created.listeners]) listener(error);
      },
    };
    held.set(messageId, created);
    entry = created;
  }
  const current = entry;
  current.callbacks = callbacks;
  // A listener of its own for each hold, so that the set counts the cards.
  const listener = (error: CardRequestError | null) => onError(error);
  current.listeners.add(listener);
  listener(current.error);
  return () => {
    current.listeners.delete(listener);
    // A card mounted again in the same commit holds the entry before this runs.
    queueMicrotask(() => {
      if (current.listeners.size > 0 || held.get(messageId) !== current) return;
      held.delete(messageId);
      current.handle?.controller.abort();
    });
  };
}
