import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ROLE_INTERVIEWER, type PendingQuestion, type SessionMessage } from "@/features/answers";
import { LiveQuestionAssembler, type AssemblySessionState, type ClosedQuestion } from "./liveQuestionAssembler";

const LIVE: AssemblySessionState = {
  recordInProgress: true,
  isWrittenTest: false,
  paused: false,
  pauseDraining: false,
  enableWebSearch: false,
  enableCalculator: false,
};

/** A page stand-in: the list, the flags and everything the assembler sends out, on fake timers. */
function createSession(options: { prefetched?: string[] } = {}) {
  let state = { ...LIVE };
  let messages: SessionMessage[] = [];
  const closed: string[] = [];
  const answerRequests: string[] = [];
  const candidates: string[] = [];
  const reports: PendingQuestion[] = [];
  const prefetchStarts: string[] = [];
  /** Each message as it was at the update that closed it. */
  const atClose = new Map<string, SessionMessage>();
  let nextTypedId = 0;

  const updateMessages = (update: (previous: SessionMessage[]) => SessionMessage[]) => {
    const next = update(messages);
    for (const message of next) {
      const before = messages.find((item) => item.messageId === message.messageId);
      if (message.isQuestionEnd && !before?.isQuestionEnd) atClose.set(message.messageId, message);
    }
    messages = next;
  };

  const assembler = new LiveQuestionAssembler({
    getState: () => state,
    updateMessages,
    onQuestionClosed: (question: ClosedQuestion) => {
      closed.push(`${Date.now()} ${question.messageId} ${question.text}`);
      if (!question.answeredFromPrefetch) answerRequests.push(question.messageId);
    },
    sendCandidateAnswer: (text) => candidates.push(text),
    reportPendingQuestion: (report) => reports.push(report),
    prefetch: {
      start: (messageId, text) => prefetchStarts.push(`${messageId} ${text}`),
      consume: (messageId) => {
        if (!options.prefetched?.includes(messageId)) return false;
        updateMessages((previous) =>
          previous.map((message) => (message.messageId === messageId ? { ...message, skipAutoAnswerRequest: true } : message)),
        );
        return true;
      },
      clear: () => prefetchStarts.push("clear"),
    },
    timers: { setTimeout: (callback, ms) => setTimeout(callback, ms), clearTimeout: (handle) => clearTimeout(handle as number) },
    createId: () => `typed_${nextTypedId++}`,
  });

  return {
    assembler,
    setState: (change: Partial<AssemblySessionState>) => {
      state = { ...state, ...change };
    },
    get messages() {
      return messages;
    },
    question: (id: string) => messages.find((message) => message.messageId === id),
    closed,
    answerRequests,
    candidates,
    reports,
    prefetchStarts,
    atClose,
  };
}

type Session = ReturnType<typeof createSession>;

/** One event at a time on the session's clock (ms from the start of the script). */
type Step =
  | { at: number; partial: string; id: string; prefetch?: boolean }
  | { at: number; final: string; id: string }
  | { at: number; mine: string }
  | { at: number; answerNow: string; expect: boolean }
  | { at: number; typed: string }
  | { at: number; state: Partial<AssemblySessionState> }
  | { at: number; endQuestion: true }
  | { at: number; endOpenQuestion: true }
  | { at: number; reset: true };

interface ScriptCase {
  name: string;
  steps: Step[];
  /** Closed questions as "time id text", in order. */
  closed: string[];
  /** Questions still open at the end, as "id text". */
  open?: string[];
  candidates?: string[];
  prefetched?: string[];
  answerRequests?: string[];
}

function runScript(script: ScriptCase, session: Session, until: number) {
  for (const step of script.steps) {
    vi.advanceTimersByTime(step.at - Date.now());
    const { assembler } = session;
    if ("partial" in step) assembler.onSentence({ id: step.id, content: step.partial, prefetch: step.prefetch });
    else if ("final" in step) assembler.onSentenceEnd({ id: step.id, content: step.final });
    else if ("mine" in step) assembler.onCandidateSentenceEnd({ id: "mic", content: step.mine });
    else if ("answerNow" in step) expect(assembler.answerNow(step.answerNow), `answerNow at ${step.at}`).toBe(step.expect);
    else if ("typed" in step) assembler.sendTypedQuestion(step.typed);
    else if ("state" in step) session.setState(step.state);
    else if ("endQuestion" in step) assembler.endQuestion();
    else if ("endOpenQuestion" in step) assembler.endOpenQuestion();
    else assembler.reset();
  }
  vi.advanceTimersByTime(until - Date.now());
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(0);
});

afterEach(() => {
  vi.useRealTimers();
});

const scripts: ScriptCase[] = [
  {
    name: "sentences 300 ms apart make one question, closed 500 ms after the last sentence end",
    steps: [
      { at: 0, partial: "Tell", id: "s_1" },
      { at: 100, final: "Tell me", id: "s_1" },
      { at: 400, partial: "about", id: "s_2" },
      { at: 400, final: "about yourself", id: "s_2" },
      // The recognizer repeating a closed sentence reopens nothing.
      { at: 1000, final: "Tell me", id: "s_1" },
    ],
    closed: ["900 s_1 Tell me about yourself"],
    answerRequests: ["s_1"],
  },
  {
    name: "sentences more than 500 ms apart are two questions",
    steps: [
      { at: 0, final: "What is a closure?", id: "s_1" },
      { at: 700, final: "And what is hoisting?", id: "s_2" },
    ],
    closed: ["500 s_1 What is a closure?", "1200 s_2 And what is hoisting?"],
  },
  {
    name: "a fragment of 3 characters waits, however long, and absorbs the next sentence",
    steps: [
      { at: 0, final: "OK", id: "s_1" },
      { at: 5000, final: "what is a closure?", id: "s_2" },
    ],
    closed: ["5500 s_1 OK what is a closure?"],
  },
  {
    name: "Chinese sentences join without a space",
    steps: [
      { at: 0, final: "请介绍一下", id: "s_1" },
      { at: 200, final: "你的项目经验", id: "s_2" },
    ],
    closed: ["700 s_1 请介绍一下你的项目经验"],
  },
  {
    name: "a partial result in the merge window holds the question open until something ends it",
    steps: [
      { at: 0, final: "Tell me about", id: "s_1" },
      { at: 200, partial: "your last job", id: "s_2" },
      { at: 9000, endQuestion: true },
    ],
    closed: ["9000 s_1 Tell me about your last job"],
  },
  {
    name: "answer-now cuts a sentence; its later words become a question of their own",
    steps: [
      { at: 0, partial: "How do you handle", id: "s_1" },
      { at: 100, answerNow: "s_2", expect: false },
      { at: 100, answerNow: "s_1", expect: true },
      { at: 100, answerNow: "s_1", expect: false },
      { at: 300, partial: "How do you handle", id: "s_1" },
      { at: 400, partial: "How do you handle conflict", id: "s_1" },
      { at: 600, final: "How do you handle conflict?", id: "s_1" },
    ],
    closed: ["100 s_1 How do you handle", "1100 s_1:after:1 conflict?"],
  },
  {
    name: "answer-now in the merge window closes at once, and the window does not fire again",
    steps: [
      { at: 0, final: "Why this company?", id: "s_1" },
      { at: 200, answerNow: "s_1", expect: true },
      { at: 300, final: "Next one", id: "s_2" },
    ],
    closed: ["200 s_1 Why this company?", "800 s_2 Next one"],
  },
  {
    name: "answer-now is refused while paused",
    steps: [
      { at: 0, partial: "How do you", id: "s_1" },
      { at: 100, state: { paused: true } },
      { at: 100, answerNow: "s_1", expect: false },
    ],
    closed: [],
    open: ["s_1 How do you"],
  },
  {
    name: "results while paused are dropped, results of the pause drain are kept",
    steps: [
      { at: 0, state: { paused: true, pauseDraining: true } },
      { at: 0, final: "Last words before the pause", id: "s_1" },
      { at: 100, state: { pauseDraining: false } },
      { at: 100, endQuestion: true },
      { at: 200, final: "Spoken while paused", id: "s_2" },
      { at: 200, partial: "Also while paused", id: "s_3" },
    ],
    closed: ["100 s_1 Last words before the pause"],
  },
  {
    name: "a written test or a record not in progress assembles nothing",
    steps: [
      { at: 0, state: { isWrittenTest: true } },
      { at: 0, final: "Question one", id: "s_1" },
      { at: 0, state: { isWrittenTest: false, recordInProgress: false } },
      { at: 0, final: "Question two", id: "s_2" },
    ],
    closed: [],
  },
  {
    name: "losing the audio source closes the short pending fragment",
    steps: [
      { at: 0, final: "嗯", id: "s_1" },
      { at: 100, endOpenQuestion: true },
    ],
    closed: ["100 s_1 嗯"],
  },
  {
    name: "a new capture forgets the open merge window",
    steps: [
      { at: 0, final: "Tell me about", id: "s_1" },
      { at: 100, reset: true },
      { at: 200, final: "A new question", id: "s_2" },
    ],
    closed: ["700 s_2 A new question"],
    open: ["s_1 Tell me about"],
  },
  {
    name: "a prefetched answer is taken instead of a new request",
    prefetched: ["s_1"],
    steps: [
      { at: 0, partial: "What is a closure", id: "s_1", prefetch: true },
      { at: 100, final: "What is a closure?", id: "s_1" },
      { at: 700, final: "And hoisting?", id: "s_2" },
    ],
    closed: ["600 s_1 What is a closure?", "1200 s_2 And hoisting?"],
    answerRequests: ["s_2"],
  },
  {
    name: "the user's own speech: echoes of the question are dropped, short words wait",
    steps: [
      { at: 0, final: "What is your biggest weakness?", id: "s_1" },
      { at: 600, mine: "What is your biggest weakness" },
      { at: 700, mine: "Sure" },
      { at: 800, mine: "OK" },
      { at: 900, mine: "I overthink things." },
      { at: 1000, mine: "weakness" },
    ],
    closed: ["500 s_1 What is your biggest weakness?"],
    candidates: ["Sure", "OK I overthink things."],
  },
  {
    name: "the echo check also covers the question still being spoken",
    steps: [
      { at: 0, partial: "Describe a hard bug you fixed", id: "s_1" },
      { at: 100, mine: "a hard bug" },
      { at: 200, state: { paused: true } },
      { at: 200, mine: "Spoken while paused" },
    ],
    closed: [],
    open: ["s_1 Describe a hard bug you fixed"],
    candidates: [],
  },
];

describe("LiveQuestionAssembler event scripts", () => {
  it.each(scripts)("$name", (script) => {
    const session = createSession({ prefetched: script.prefetched });
    const lastAt = Math.max(...script.steps.map((step) => step.at));
    runScript(script, session, lastAt + 10_000);

    expect(session.closed).toEqual(script.closed);
    const open = session.messages.filter((message) => !message.isQuestionEnd).map((m) => `${m.messageId} ${m.question}`);
    expect(open).toEqual(script.open ?? []);
    if (script.candidates) expect(session.candidates).toEqual(script.candidates);
    if (script.answerRequests) expect(session.answerRequests).toEqual(script.answerRequests);
    // Every closed question is in the list, closed, with the text that was answered.
    for (const line of script.closed) {
      const [, id, ...words] = line.split(" ");
      expect(session.question(id)).toMatchObject({ question: words.join(" "), isQuestionEnd: true });
    }
  });
});

describe("LiveQuestionAssembler list updates", () => {
  it("shows the question as it is spoken, newest message first", () => {
    const session = createSession();
    session.setState({ enableWebSearch: true });
    vi.setSystemTime(12_345_000);
    session.assembler.onSentence({ id: "s_1", content: "Tell" });
    session.assembler.onSentenceEnd({ id: "s_1", content: "Tell me" });
    session.assembler.onSentence({ id: "s_2", content: "about" });
    expect(session.messages).toEqual([
      {
        messageId: "s_1",
        question: "Tell me about",
        created_at: 12_345,
        isQuestionEnd: false,
        isAnswerEnd: false,
        enableWebSearch: true,
        enableCalculator: false,
      },
    ]);
    session.assembler.onSentenceEnd({ id: "s_2", content: "about yourself" });
    vi.advanceTimersByTime(500);
    session.assembler.onSentenceEnd({ id: "s_3", content: "Next question" });
    expect(session.messages.map((message) => message.messageId)).toEqual(["s_3", "s_1"]);
  });

  it("closes with the switches of the moment of closing", () => {
    const session = createSession();
    session.assembler.onSentenceEnd({ id: "s_1", content: "What is the weather in Oslo?" });
    session.setState({ enableWebSearch: true, enableCalculator: true });
    vi.advanceTimersByTime(500);
    expect(session.question("s_1")).toMatchObject({ isQuestionEnd: true, enableWebSearch: true, enableCalculator: true });
  });

  it("marks a prefetched answer before the question closes, so the card never asks twice", () => {
    const session = createSession({ prefetched: ["s_1"] });
    session.assembler.onSentence({ id: "s_1", content: "What is a closure", prefetch: true });
    session.assembler.onSentenceEnd({ id: "s_1", content: "What is a closure?" });
    vi.advanceTimersByTime(500);
    expect(session.prefetchStarts).toEqual(["s_1 What is a closure"]);
    expect(session.atClose.get("s_1")).toMatchObject({ skipAutoAnswerRequest: true });
  });

  it("adds a typed question closed and owned by the interviewer, trimmed; ignores a blank one", () => {
    const session = createSession();
    vi.setSystemTime(2_000_000);
    expect(session.assembler.sendTypedQuestion("   ")).toBe(false);
    expect(session.assembler.sendTypedQuestion("  Explain CAP theorem \n")).toBe(true);
    expect(session.messages).toEqual([
      {
        messageId: "typed_0",
        question: "Explain CAP theorem",
        created_at: 2000,
        isAnswerEnd: false,
        isQuestionEnd: true,
        enableWebSearch: false,
        enableCalculator: false,
        role: ROLE_INTERVIEWER,
      },
    ]);
    expect(session.answerRequests).toEqual(["typed_0"]);
  });
});

describe("LiveQuestionAssembler pending-question report", () => {
  it("reports every second, changed or not, until stopped", () => {
    const session = createSession();
    session.assembler.startPendingReport();
    session.assembler.startPendingReport();
    vi.advanceTimersByTime(1000);
    session.assembler.onSentence({ id: "s_1", content: "How do you" });
    vi.advanceTimersByTime(2000);
    session.setState({ paused: true });
    vi.advanceTimersByTime(1000);
    session.assembler.stopPendingReport();
    vi.advanceTimersByTime(5000);
    expect(session.reports).toEqual([
      { id: "", text: "", canAnswer: false },
      { id: "s_1", text: "How do you", canAnswer: true },
      { id: "s_1", text: "How do you", canAnswer: true },
      { id: "s_1", text: "How do you", canAnswer: false },
    ]);
  });

  it("keeps reporting after a report fails", () => {
    let calls = 0;
    const assembler = new LiveQuestionAssembler({
      getState: () => LIVE,
      updateMessages: () => {},
      sendCandidateAnswer: () => {},
      reportPendingQuestion: () => {
        calls += 1;
        throw new Error("socket closed");
      },
    });
    assembler.startPendingReport();
    for (let second = 0; second < 3; second += 1) expect(() => vi.advanceTimersByTime(1000)).toThrow("socket closed");
    expect(calls).toBe(3);
    assembler.dispose();
    vi.advanceTimersByTime(5000);
    expect(calls).toBe(3);
  });
});
