/**
 * Answer prefetch: while the interviewer is still speaking, ask for the answer to the partial text;
 * when the question closes with the same words, the message takes that answer instead of waiting
 * for a fresh one.
 */
import { useEffect, useMemo, useRef } from "react";
import i18next from "i18next";
import { QuestionSource } from "@/api/enums";
import { buildAnswerRequestBody, postAnswerStream } from "./answerRequest";
import type { QueueStreamPatch, SetMessages } from "./patchQueue";
import { isSameQuestionText, normalizeQuestionText } from "./questionText";
import { getErrorCode, getStreamErrorMessage, parseStreamMessage } from "./streamErrors";
import { ROLE_CANDIDATE, type SessionMessage, type StreamPatch } from "./types";

export const MIN_PREFETCH_TEXT_LENGTH = 4;
const NOT_A_QUESTION = "no";

export interface PrefetchEntry {
  question: string;
  controller: AbortController;
  answer: string;
  thinkContent: string;
  isThinkEnd?: boolean;
  isAnswerEnd: boolean;
  fastResponse: boolean;
  answerError?: string;
  answerErrorCode?: number;
  consumed: boolean;
}

export interface PrefetchSettings {
  webSearchEnabled: boolean;
  /** The session's audio mode; prefetch runs only on system audio. */
  audioMode: number;
  recordId: number | string;
  copilotMode: number;
  isWrittenTest: boolean;
}

export interface PrefetchDeps {
  setMessages: SetMessages;
  onRoleChange(messageId: string, role: number): void;
  queueStreamPatch: QueueStreamPatch;
  entries: Map<string, PrefetchEntry>;
  /** Read at the moment of use, so a switch applies to the next call without waiting for a render. */
  getSettings(): PrefetchSettings;
  request?: typeof postAnswerStream;
}

class PrefetchRequestError extends Error {}

export function createAnswerPrefetch(deps: PrefetchDeps) {
  const { entries } = deps;
  const request = deps.request ?? postAnswerStream;

  const isCurrent = (messageId: string, entry: PrefetchEntry) => entries.get(messageId) === entry;

  const markCandidateIfNo = (messageId: string, entry: PrefetchEntry) => {
    if (entry.consumed && entry.isAnswerEnd && entry.answer === NOT_A_QUESTION) deps.onRoleChange(messageId, ROLE_CANDIDATE);
  };

  const abortEntry = (messageId: string, entry: PrefetchEntry) => {
    entry.controller.abort();
    // A message already fed by this prefetch must not be left waiting for an end that never comes.
    if (entry.consumed && !entry.isAnswerEnd) {
      entry.isAnswerEnd = true;
      deps.queueStreamPatch(messageId, { isAnswerEnd: true }, true);
    }
  };

  const handleMessage = (messageId: string, entry: PrefetchEntry, data: string) => {
    const message = parseStreamMessage(data);
    if (!message) return;
    const errorText = getStreamErrorMessage(message);
    if (errorText) {
      entry.answerError = errorText;
      entry.answerErrorCode = getErrorCode(message);
      entry.isThinkEnd = true;
      entry.isAnswerEnd = true;
      if (entry.consumed) {
        deps.queueStreamPatch(
          messageId,
          { answerError: errorText, answerErrorCode: entry.answerErrorCode, isThinkEnd: true, isAnswerEnd: true, isThinkExpanded: false },
          true,
        );
      }
      return;
    }
    const isEnd = message.is_end === true;
    if (message.type === "think") {
      const content = typeof message.content === "string" ? message.content : "";
      entry.thinkContent += content;
      entry.isThinkEnd = isEnd;
      if (entry.consumed) {
        deps.queueStreamPatch(
          messageId,
          { thinkContent: content, isThinkEnd: isEnd, ...(isEnd ? { isThinkExpanded: false } : {}) },
          isEnd,
        );
      }
    } else if (message.type === "answer") {
      if (typeof message.content !== "string") return;
      entry.answer += message.content;
      entry.fastResponse = message.fast_response === true;
      entry.isThinkEnd = true;
      if (isEnd) entry.isAnswerEnd = true;
      if (entry.consumed) {
        const patch: StreamPatch = {
          answer: message.content,
          fastResponse: entry.fastResponse,
          isThinkEnd: true,
          isThinkExpanded: false,
          ...(isEnd ? { isAnswerEnd: true } : {}),
        };
        deps.queueStreamPatch(messageId, patch, isEnd);
      }
      if (isEnd) markCandidateIfNo(messageId, entry);
    }
  };

  const startPrefetchAnswer = (messageId: string, text: string) => {
    const settings = deps.getSettings();
    if (settings.isWrittenTest || settings.webSearchEnabled) return;
    if (settings.audioMode !== QuestionSource.QuestionSourceSystemVolume) return;
    if (normalizeQuestionText(text).length < MIN_PREFETCH_TEXT_LENGTH || entries.has(messageId)) return;

    const entry: PrefetchEntry = {
      question: text,
      controller: new AbortController(),
      answer: "",
      thinkContent: "",
      isAnswerEnd: false,
      fastResponse: false,
      consumed: false,
    };
    entries.set(messageId, entry);
    const body = buildAnswerRequestBody({
      question: text,
      mediaSource: settings.audioMode,
      recordId: settings.recordId,
      copilotMode: settings.copilotMode,
      enableWebSearch: false,
      enableCalculator: false,
    });

    request({
      body,
      signal: entry.controller.signal,
      onOpen: async (response) => {
        if (response.ok) return;
        let data: unknown;
        try {
          data = await response.clone().json();
        } catch {
          data = undefined;
        }
        entry.answerErrorCode = getErrorCode(data);
        entry.answerError = getStreamErrorMessage(data) ?? `Request failed (${response.status})`;
        throw new PrefetchRequestError(entry.answerError);
      },
      onMessage: (data) => handleMessage(messageId, entry, data),
    }).then(
      () => {
        if (!isCurrent(messageId, entry) || entry.controller.signal.aborted) return;
        entry.isAnswerEnd = true;
        if (entry.consumed) deps.queueStreamPatch(messageId, { isAnswerEnd: true }, true);
        markCandidateIfNo(messageId, entry);
      },
      (error: unknown) => {
        if (entry.controller.signal.aborted) return;
        if (entry.consumed) {
          const text = entry.answerError ?? (error instanceof Error ? error.message : String(error));
          entry.isAnswerEnd = true;
          deps.queueStreamPatch(
            messageId,
            { answerError: text, answerErrorCode: entry.answerErrorCode, isAnswerEnd: true },
            true,
          );
        }
        if (isCurrent(messageId, entry)) entries.delete(messageId);
      },
    );
  };

  const abortPrefetchAnswer = (messageId: string) => {
    const entry = entries.get(messageId);
    if (!entry) return;
    entries.delete(messageId);
    abortEntry(messageId, entry);
  };

  const consumePrefetchAnswer = (messageId: string, finalText: string): boolean => {
    const entry = entries.get(messageId);
    if (!entry) return false;
    const nothingYet = !entry.answer && !entry.thinkContent && !entry.isAnswerEnd;
    const unusable =
      deps.getSettings().webSearchEnabled ||
      !isSameQuestionText(finalText, entry.question) ||
      entry.controller.signal.aborted ||
      Boolean(entry.answerError) ||
      (entry.isAnswerEnd && entry.answer.trim() === "") ||
      nothingYet;
    if (unusable) {
      abortPrefetchAnswer(messageId);
      return false;
    }
    entry.consumed = true;
    const update: Partial<SessionMessage> = { skipAutoAnswerRequest: true, fastResponse: entry.fastResponse };
    if (entry.thinkContent) update.thinkContent = entry.thinkContent;
    if (entry.isThinkEnd !== undefined) update.isThinkEnd = entry.isThinkEnd;
    if (entry.answer) update.answer = entry.answer;
    if (entry.isAnswerEnd) update.isAnswerEnd = true;
    deps.setMessages((previous) =>
      previous.map((message) => (message.messageId === messageId ? { ...message, ...update } : message)),
    );
    markCandidateIfNo(messageId, entry);
    return true;
  };

  const clearPrefetchAnswers = () => {
    const all = [...entries];
    entries.clear();
    for (const [messageId, entry] of all) abortEntry(messageId, entry);
  };

  return { startPrefetchAnswer, consumePrefetchAnswer, abortPrefetchAnswer, clearPrefetchAnswers };
}

export interface UseAnswerPrefetchOptions extends PrefetchSettings {
  safeSetMessages: SetMessages;
  handleMessageRoleChange(messageId: string, role: number): void;
  queueStreamPatch: QueueStreamPatch;
  prefetchEntries?: Map<string, PrefetchEntry>;
}

export function useAnswerPrefetch(options: UseAnswerPrefetchOptions) {
  const optionsRef = useRef(options);
  optionsRef.current = options;
  const ownEntries = useRef(new Map<string, PrefetchEntry>());
  const entries = options.prefetchEntries ?? ownEntries.current;
  const prefetch = useMemo(
    () =>
      createAnswerPrefetch({
        entries,
        setMessages: (update) => optionsRef.current.safeSetMessages(update),
        onRoleChange: (id, role) => optionsRef.current.handleMessageRoleChange(id, role),
        queueStreamPatch: (id, patch, final) => optionsRef.current.queueStreamPatch(id, patch, final),
        getSettings: () => optionsRef.current,
      }),
    [entries],
  );
  const { clearPrefetchAnswers } = prefetch;
  useEffect(() => () => clearPrefetchAnswers(), [clearPrefetchAnswers]);
  return prefetch;
}
