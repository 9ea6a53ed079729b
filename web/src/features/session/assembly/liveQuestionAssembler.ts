/**
 * Turns the recognizers' sentence stream into the session's questions. Framework-free: the page
 * supplies the list updater, the session flags (read at the moment of use), the timers and the
 * outgoing calls, so every timing rule can be driven step by step in tests.
 */
import { nanoid } from "nanoid";
import { ROLE_INTERVIEWER, type PendingQuestion, type SessionMessage } from "@/features/answers";
import type { FinalSentence, PartialSentence } from "@/features/speech";
import { joinRecognisedText } from "./joinRecognisedText";
import { isSimilarQuestion, RecentQuestions } from "./recentQuestions";
import { TranscriptCutTracker } from "./transcriptCutTracker";

/** How long after a sentence end more speech still joins the same question. */
export const QUESTION_MERGE_WINDOW_MS = 500;
export const PENDING_REPORT_INTERVAL_MS = 1000;
/** Texts this short ("OK", "嗯") are not a question yet; they wait for the next sentence. */
export const SHORT_TEXT_MAX_LENGTH = 3;

export interface TimerPort {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface AssemblySessionState {
  recordInProgress: boolean;
  isWrittenTest: boolean;
  paused: boolean;
  /** The recognizers are delivering their last results after a pause was asked for. */
  pauseDraining: boolean;
  enableWebSearch: boolean;
  enableCalculator: boolean;
}

export interface QuestionPrefetchPort {
  start(messageId: string, text: string): void;
  /** Offers the closing text; true when a prefetched answer was taken for the message. */
  consume(messageId: string, text: string): boolean;
  clear(): void;
}

export interface ClosedQuestion {
  messageId: string;
  text: string;
  /** The message already holds a prefetched answer: no answer request should be sent for it. */
  answeredFromPrefetch: boolean;
}

export interface LiveQuestionAssemblerPorts {
  getState(): AssemblySessionState;
  updateMessages(update: (previous: SessionMessage[]) => SessionMessage[]): void;
  /** A question was closed (its message now has `isQuestionEnd`) and is to be answered. */
  onQuestionClosed?(question: ClosedQuestion): void;
  /** The user's own words, to be sent as the candidate's answer; the port reports its own failures. */
  sendCandidateAnswer(text: string): void;
  reportPendingQuestion?(report: PendingQuestion): void;
  prefetch?: QuestionPrefetchPort;
  timers?: TimerPort;
  now?(): number;
  createId?(): string;
}

interface PendingQuestionState {
  id: string;
  text: string;
  /** The recognizer's own sentence id and text, before any cut was taken off. */
  rawId: string;
  rawText: string;
  final: boolean;
}

const browserTimers: TimerPort = {
  setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
};

const isBlank = (text: string) => text.trim() === "";

export class LiveQuestionAssembler {
  private readonly timers: TimerPort;
  private readonly now: () => number;
  private readonly createId: () => string;

  private pending: PendingQuestionState | undefined;
  private readonly accumulated = new Map<string, string>();
  private mergeTargetId: string | undefined;
  private shortPendingId: string | undefined;
  private mergeTimer: unknown;
  private readonly submitted = new Set<string>();
  private readonly history = new RecentQuestions();
  private readonly cuts = new TranscriptCutTracker();
  private candidateBuffer = "";
  private reportTimer: unknown;

  constructor(private readonly ports: LiveQuestionAssemblerPorts) {
    this.timers = ports.timers ?? browserTimers;
    this.now = ports.now ?? Date.now;
    this.createId = ports.createId ?? (() => nanoid());
  }

  /** Record in progress, an interview, not paused: the user may act on questions. */
  isLive(state = this.ports.getState()): boolean {
    return state.recordInProgress && !state.isWrittenTest && !state.paused;
  }

  private acceptsResults(state: AssemblySessionState): boolean {
    return state.recordInProgress && !state.isWrittenTest && (!state.paused || state.pauseDraining);
  }

  get pendingQuestion(): { id: string; text: string } | undefined {
    return this.pending && { id: this.pending.id, text: this.pending.text };
  }

  /** Whether the question was closed and sent to be answered. */
  isSubmitted(messageId: string): boolean {
    return this.submitted.has(messageId);
  }

  get latestQuestionText(): string {
    return this.history.latest;
  }

  /** A partial result of the interviewer's recognizer. */
  onSentence(result: PartialSentence): void {
    const { id, content } = this.cuts.accept(result.id, result.content);
    const state = this.ports.getState();
    if (isBlank(content) || this.submitted.has(id) || !this.acceptsResults(state)) return;

    const target = this.mergeTargetId ?? this.shortPendingId;
    const text = target ? joinRecognisedText(this.accumulated.get(target) ?? "", content) : content;
    const messageId = target ?? id;
    this.history.setLatest(text);
    this.pending = { id: messageId, text, rawId: result.id, rawText: result.content, final: false };
    this.writeQuestion(messageId, text, state);
    if (result.prefetch) this.ports.prefetch?.start(messageId, text);
    // Speech goes on: the question stays open until the next sentence end restarts the window.
    if (target !== undefined && target === this.mergeTargetId) this.stopMergeTimer();
  }

  /** A sentence end of the interviewer's recognizer. */
  onSentenceEnd(result: FinalSentence): void {
    const { id, content } = this.cuts.accept(result.id, result.content);
    const state = this.ports.getState();
    if (isBlank(content) || this.submitted.has(id) || !this.acceptsResults(state)) return;

    const target = this.mergeTargetId ?? this.shortPendingId;
    const messageId = target ?? id;
    const text = target ? joinRecognisedText(this.accumulated.get(target) ?? "", content) : content;
    this.accumulated.set(messageId, text);
    this.history.setLatest(text);
    this.pending = { id: messageId, text, rawId: result.id, rawText: result.content, final: true };
    if (text.length > SHORT_TEXT_MAX_LENGTH) this.history.remember(text);
    this.writeQuestion(messageId, text, state);
    if (text.length > SHORT_TEXT_MAX_LENGTH) this.scheduleQuestionEnd(messageId);
    else this.shortPendingId = messageId;
  }

  /** A sentence end of the user's own microphone (system-audio sessions). */
  onCandidateSentenceEnd(result: FinalSentence): void {
    const { content } = result;
    if (isBlank(content) || !this.acceptsResults(this.ports.getState())) return;
    // The microphone picked up the interviewer from the speakers.
    if (isSimilarQuestion(content, this.history.all)) return;
    this.candidateBuffer = joinRecognisedText(this.candidateBuffer, content);
    if (this.candidateBuffer.length <= SHORT_TEXT_MAX_LENGTH) return;
    const text = this.candidateBuffer;
    this.candidateBuffer = "";
    this.ports.sendCandidateAnswer(text);
  }

  scheduleQuestionEnd(messageId: string): void {
    this.stopMergeTimer();
    this.mergeTargetId = messageId;
    this.shortPendingId = messageId;
    this.mergeTimer = this.timers.setTimeout(() => {
      this.mergeTimer = undefined;
      this.endQuestion(messageId);
    }, QUESTION_MERGE_WINDOW_MS);
  }

  clearMergeState(): void {
    this.stopMergeTimer();
    this.mergeTargetId = undefined;
  }

  /** Closes a question so that it gets answered; without an id, the one whose merge window runs. */
  endQuestion(messageId: string | undefined = this.mergeTargetId): void {
    if (!messageId || this.submitted.has(messageId)) return;
    const text = this.pending?.id === messageId ? this.pending.text : (this.accumulated.get(messageId) ?? "");
    if (isBlank(text)) return;

    this.submitted.add(messageId);
    const answeredFromPrefetch = this.ports.prefetch?.consume(messageId, text) ?? false;
    if (this.pending?.id === messageId) this.pending = undefined;
    if (this.mergeTargetId === messageId) this.stopMergeTimer();

    const { enableWebSearch, enableCalculator } = this.ports.getState();
    this.ports.updateMessages((previous) =>
      previous.map((message) =>
        message.messageId === messageId ? { ...message, enableWebSearch, enableCalculator, isQuestionEnd: true } : message,
      ),
    );
    const accumulated = this.accumulated.get(messageId) ?? "";
    if (accumulated.length > SHORT_TEXT_MAX_LENGTH) this.history.remember(accumulated);
    if (this.shortPendingId === messageId) this.shortPendingId = undefined;
    if (this.mergeTargetId === messageId) this.mergeTargetId = undefined;
    this.ports.onQuestionClosed?.({ messageId, text, answeredFromPrefetch });
  }

  /** Ends whatever question is still open after the interviewer's audio source went away. */
  endOpenQuestion(): void {
    this.endQuestion(this.mergeTargetId ?? this.shortPendingId);
  }

  /**
   * Closes the question being spoken right now. When it is cut in the middle of a recognizer
   * sentence, the rest of that sentence later arrives as a question of its own.
   */
  answerNow(messageId: string): boolean {
    const pending = this.pending;
    if (!this.isLive() || !pending || pending.id !== messageId || isBlank(pending.text) || this.submitted.has(messageId)) {
      return false;
    }
    if (!pending.final) this.cuts.commit(pending.rawId, pending.rawText);
    this.accumulated.set(messageId, pending.text);
    this.endQuestion(messageId);
    return true;
  }

  /** Adds a typed question, closed at once; false when there is nothing to send. */
  sendTypedQuestion(input: string): boolean {
    const text = input.trim();
    if (!text) return false;
    const { enableWebSearch, enableCalculator } = this.ports.getState();
    const message: SessionMessage = {
      messageId: this.createId(),
      question: text,
      created_at: this.unixSeconds(),
      isAnswerEnd: false,
      isQuestionEnd: true,
      enableWebSearch,
      enableCalculator,
      // The user typed it to get an answer: no recognizer will ever tell whose question it is.
      role: ROLE_INTERVIEWER,
    };
    this.ports.updateMessages((previous) => [message, ...previous]);
    this.ports.onQuestionClosed?.({ messageId: message.messageId, text, answeredFromPrefetch: false });
    return true;
  }

  getPendingReport(): PendingQuestion {
    const pending = this.pending;
    if (!pending) return { id: "", text: "", canAnswer: false };
    return {
      id: pending.id,
      text: pending.text,
      canAnswer: this.isLive() && !isBlank(pending.text) && !this.submitted.has(pending.id),
    };
  }

  /** Reports the pending question every second, changed or not, until stopped. */
  startPendingReport(): void {
    if (this.reportTimer !== undefined) return;
    const tick = () => {
      // Armed before reporting, so one failing report does not end the reports.
      this.reportTimer = this.timers.setTimeout(tick, PENDING_REPORT_INTERVAL_MS);
      this.ports.reportPendingQuestion?.(this.getPendingReport());
    };
    this.reportTimer = this.timers.setTimeout(tick, PENDING_REPORT_INTERVAL_MS);
  }

  stopPendingReport(): void {
    if (this.reportTimer === undefined) return;
    this.timers.clearTimeout(this.reportTimer);
    this.reportTimer = undefined;
  }

  /** The user's microphone went away: words not yet sent belong to no answer any more. */
  clearCandidateBuffer(): void {
    this.candidateBuffer = "";
  }

  /**
   * A new capture starts a new stretch of conversation. Closed ids and cuts stay: the recognizer
   * may still deliver late results for them, and those must not reopen anything.
   */
  reset(): void {
    this.clearMergeState();
    this.shortPendingId = undefined;
    this.accumulated.clear();
    this.candidateBuffer = "";
    this.history.clear();
    this.ports.prefetch?.clear();
  }

  dispose(): void {
    this.stopMergeTimer();
    this.stopPendingReport();
  }

  private stopMergeTimer(): void {
    if (this.mergeTimer === undefined) return;
    this.timers.clearTimeout(this.mergeTimer);
    this.mergeTimer = undefined;
  }

  private unixSeconds(): number {
    return Math.floor(this.now() / 1000);
  }

  private writeQuestion(messageId: string, text: string, state: AssemblySessionState): void {
    const { enableWebSearch, enableCalculator } = state;
    const createdAt = this.unixSeconds();
    this.ports.updateMessages((previous) => {
      if (previous.some((message) => message.messageId === messageId)) {
        return previous.map((message) =>
          message.messageId === messageId
            ? { ...message, question: text, isQuestionEnd: false, enableWebSearch, enableCalculator }
            : message,
        );
      }
      const created: SessionMessage = {
        messageId,
        question: text,
        created_at: createdAt,
        isQuestionEnd: false,
        isAnswerEnd: false,
        enableWebSearch,
        enableCalculator,
      };
      return [created, ...previous];
    });
  }
}
