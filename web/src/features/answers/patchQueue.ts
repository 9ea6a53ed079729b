/**
 * Answer streams change messages many times a second. Changes are buffered per message and applied
 * in one list update at most every 80 ms, and at once for a closing change, so the list and every
 * card re-render once per burst instead of once per piece.
 */
import { useCallback, useEffect, useMemo, useRef, type Dispatch, type SetStateAction } from "react";
import i18next from "i18next";
import { mergeToolTrace } from "./toolTrace";
import type { AnswerStreamMessage, SessionMessage, StreamPatch } from "./types";

export const STREAM_PATCH_FLUSH_MS = 80;

/** Not from the service: a card sends it through its answer callback before asking again. */
export const RESTART_MESSAGE_TYPE = "restart";
export const RESTART_MESSAGE = JSON.stringify({ type: RESTART_MESSAGE_TYPE });

export type SetMessages = Dispatch<SetStateAction<SessionMessage[]>>;
export type QueueStreamPatch = (messageId: string, patch: StreamPatch, final?: boolean) => void;

function joinText(a: string | undefined, b: string | undefined): string | undefined {
  if (a === undefined && b === undefined) return undefined;
  return (a ?? "") + (b ?? "");
}

/** Folds a newer patch into a buffered one: texts are appended, tool payloads merged, other fields overwritten. */
export function combinePatches(buffered: StreamPatch, patch: StreamPatch): StreamPatch {
  let toolTrace = buffered.toolTrace;
  if (patch.toolTracePayload !== undefined) toolTrace = mergeToolTrace(buffered.toolTrace, patch.toolTracePayload);
  else if (patch.toolTrace) {
    // Merged rather than replaced: payloads already folded into the buffered trace must survive.
    toolTrace = buffered.toolTrace ? mergeToolTrace(buffered.toolTrace, { trace: patch.toolTrace }) : patch.toolTrace;
  }
  const next: StreamPatch = { ...buffered, ...patch, toolTrace };
  next.answer = joinText(buffered.answer, patch.answer);
  next.thinkContent = joinText(buffered.thinkContent, patch.thinkContent);
  for (const key of Object.keys(next) as (keyof StreamPatch)[]) if (next[key] === undefined) delete next[key];
  return next;
}

function restartedMessage(message: SessionMessage): SessionMessage {
  const { answerError: _error, answerErrorCode: _code, toolTrace: _trace, fastResponse: _fast, ...rest } = message;
  return { ...rest, answer: "", thinkContent: "", isAnswerEnd: false, isThinkEnd: false };
}

/** Applies one patch to a message; returns the same object when nothing changed. */
export function applyStreamPatch(original: SessionMessage, patch: StreamPatch): SessionMessage {
  const message = patch.restart ? restartedMessage(original) : original;
  const next: SessionMessage = { ...message };
  let changed = message !== original;
  const set = <K extends keyof SessionMessage>(key: K, value: SessionMessage[K]) => {
    if (next[key] !== value) {
      next[key] = value;
      changed = true;
    }
  };
  if (patch.answer) set("answer", (message.answer ?? "") + patch.answer);
  if (patch.thinkContent) set("thinkContent", (message.thinkContent ?? "") + patch.thinkContent);
  if (patch.fastResponse !== undefined) set("fastResponse", patch.fastResponse);
  if (patch.isThinkEnd !== undefined) set("isThinkEnd", patch.isThinkEnd);
  if (patch.isThinkExpanded !== undefined) set("isThinkExpanded", patch.isThinkExpanded);
  if (patch.isAnswerEnd !== undefined) set("isAnswerEnd", patch.isAnswerEnd);
  if ("answerError" in patch) {
    set("answerErrorCode", patch.answerErrorCode);
    set("answerError", patch.answerError);
  }
  if (patch.visionProgressStage !== undefined) set("visionProgressStage", patch.visionProgressStage);
  let trace = message.toolTrace;
  if (patch.toolTrace) trace = mergeToolTrace(trace, { trace: patch.toolTrace });
  if (patch.toolTracePayload !== undefined) trace = mergeToolTrace(trace, patch.toolTracePayload);
  set("toolTrace", trace);
  return changed ? next : message;
}

export interface StreamPatchQueue {
  queueStreamPatch: QueueStreamPatch;
  flushStreamPatches(): void;
  readonly buffer: Map<string, StreamPatch>;
  /** Stops the timer without applying what is buffered. */
  dispose(): void;
}

/** The queue without React: the hook below and the tests drive it. */
export function createStreamPatchQueue(getSetMessages: () => SetMessages, flushMs = STREAM_PATCH_FLUSH_MS): StreamPatchQueue {
  const buffer = new Map<string, StreamPatch>();
  let timer: ReturnType<typeof setTimeout> | null = null;

  const stopTimer = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  const flushStreamPatches = () => {
    stopTimer();
    if (buffer.size === 0) return;
    const batch = new Map(buffer);
    buffer.clear();
    getSetMessages()((previous) => {
      let changed = false;
      const next = previous.map((message) => {
        const patch = batch.get(message.messageId);
        if (!patch) return message;
        const updated = applyStreamPatch(message, patch);
        if (updated !== message) changed = true;
        return updated;
      });
      return changed ? next : previous;
    });
  };

  const queueStreamPatch: QueueStreamPatch = (messageId, patch, final = false) => {
    // A restart drops whatever the failed attempt still had buffered.
    buffer.set(messageId, patch.restart ? patch : combinePatches(buffer.get(messageId) ?? {}, patch));
    if (final) flushStreamPatches();
    else if (timer === null) timer = setTimeout(flushStreamPatches, flushMs);
  };

  return { queueStreamPatch, flushStreamPatches, buffer, dispose: stopTimer };
}

export function useStreamPatchQueue(setMessages: SetMessages) {
  const setterRef = useRef(setMessages);
  setterRef.current = setMessages;
  const queue = useMemo(() => createStreamPatchQueue(() => setterRef.current), []);
  useEffect(() => () => queue.dispose(), [queue]);
  return queue;
}

/** The patch of one stream message, and whether it closes something. */
export function streamMessageToPatch(message: AnswerStreamMessage): { patch: StreamPatch; final: boolean } | undefined {
  const isEnd = message.is_end === true;
  switch (message.type) {
    case RESTART_MESSAGE_TYPE:
      return { patch: { restart: true }, final: true };
    case "think":
      return {
        patch: {
          thinkContent: typeof message.content === "string" ? message.content : "",
          isThinkEnd: isEnd,
          ...(isEnd ? { isThinkExpanded: false } : {}),
        },
        final: isEnd,
      };
    case "answer":
      if (typeof message.content !== "string") return undefined;
      return {
        patch: {
          answer: message.content,
          fastResponse: message.fast_response === true,
          isThinkEnd: true,
          isThinkExpanded: false,
          ...(isEnd ? { isAnswerEnd: true } : {}),
        },
        final: isEnd,
      };
    case "tool_event":
      return { patch: { toolTracePayload: message.payload }, final: false };
    case "tool_result":
      return { patch: { toolTracePayload: message.payload }, final: true };
    default:
      return undefined;
  }
}

/** The page's onAnswer: applies one re-serialised stream message to its message. */
export function createStreamMessageHandler(queueStreamPatch: QueueStreamPatch) {
  return (messageId: string, text: string) => {
    let message: AnswerStreamMessage;
    try {
      message = JSON.parse(text) as AnswerStreamMessage;
    } catch (error) {
      console.error(i18next.t("interview.errors.messageUpdateFailed"), error);
      return;
    }
    if (typeof message !== "object" || message === null) return;
    const change = streamMessageToPatch(message);
    if (change) queueStreamPatch(messageId, change.patch, change.final);
  };
}

export function useStreamMessageHandler(queueStreamPatch: QueueStreamPatch) {
  return useCallback(
    (messageId: string, text: string) => createStreamMessageHandler(queueStreamPatch)(messageId, text),
    [queueStreamPatch],
  );
}
