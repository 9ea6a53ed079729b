import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SetStateAction } from "react";
import { STREAM_PATCH_FLUSH_MS, applyStreamPatch, createStreamMessageHandler, createStreamPatchQueue } from "./patchQueue";
import type { SessionMessage } from "./types";

function harness(initial: SessionMessage[]) {
  let list = initial;
  const updates: SessionMessage[][] = [];
  const setMessages = vi.fn((update: SetStateAction<SessionMessage[]>) => {
    list = typeof update === "function" ? update(list) : update;
    updates.push(list);
  });
  const queue = createStreamPatchQueue(() => setMessages);
  const onAnswer = createStreamMessageHandler(queue.queueStreamPatch);
  return { queue, onAnswer, setMessages, updates, get list() { return list; } };
}

const answer = (content: string, is_end = false, fast_response = false) =>
  JSON.stringify({ type: "answer", content, is_end, fast_response });

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("stream patch queue", () => {
  it("turns ten pieces within 50 ms into one list update, in order", () => {
    const h = harness([{ messageId: "a", question: "q", isQuestionEnd: true }, { messageId: "b", question: "other" }]);
    const before = h.list;
    for (let i = 0; i < 10; i++) {
      h.onAnswer("a", answer(`${i},`));
      vi.advanceTimersByTime(5);
    }
    expect(h.setMessages).not.toHaveBeenCalled();
    vi.advanceTimersByTime(STREAM_PATCH_FLUSH_MS);
    expect(h.setMessages).toHaveBeenCalledTimes(1);
    expect(h.list[0].answer).toBe("0,1,2,3,4,5,6,7,8,9,");
    expect(h.list[0]).toMatchObject({ isThinkEnd: true, isThinkExpanded: false, fastResponse: false });
    expect(h.list[1]).toBe(before[1]);
    expect(before[0].answer, "the old entry is never changed in place").toBeUndefined();
  });

  it("flushes a closing piece at once, together with what was buffered before it", () => {
    const h = harness([{ messageId: "a", question: "q" }]);
    h.onAnswer("a", JSON.stringify({ type: "think", content: "hm", is_end: false }));
    h.onAnswer("a", answer("Hello "));
    h.onAnswer("a", answer("world", true, true));
    expect(h.setMessages).toHaveBeenCalledTimes(1);
    expect(h.list[0]).toMatchObject({ thinkContent: "hm", answer: "Hello world", isAnswerEnd: true, fastResponse: true });
    vi.advanceTimersByTime(STREAM_PATCH_FLUSH_MS * 2);
    expect(h.setMessages).toHaveBeenCalledTimes(1);
  });

  it("merges tool payloads in the buffer and flushes on a tool result", () => {
    const h = harness([{ messageId: "a", question: "q" }]);
    h.onAnswer("a", JSON.stringify({ type: "tool_event", payload: { event: { stage: "calculating", time: 1 } }, is_end: false }));
    expect(h.setMessages).not.toHaveBeenCalled();
    h.onAnswer(
      "a",
      JSON.stringify({ type: "tool_result", payload: { tool: { tool: "calculator", status: "completed" } }, is_end: true }),
    );
    expect(h.setMessages).toHaveBeenCalledTimes(1);
    expect(h.list[0].toolTrace?.tools).toEqual([
      { tool: "calculator", status: "completed", events: [{ stage: "calculating", time: 1 }] },
    ]);
  });

  it("skips messages that left the list and keeps the list when nothing changed", () => {
    const h = harness([{ messageId: "a", question: "q", isAnswerEnd: true }]);
    const before = h.list;
    h.queue.queueStreamPatch("gone", { answer: "x" });
    h.queue.queueStreamPatch("a", { isAnswerEnd: true }, true);
    expect(h.list).toBe(before);
  });

  it("drops unreadable texts and unknown message types", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const h = harness([{ messageId: "a", question: "q" }]);
    h.onAnswer("a", "{not json");
    h.onAnswer("a", JSON.stringify({ type: "heartbeat" }));
    h.onAnswer("a", JSON.stringify({ type: "answer", content: 42, is_end: true }));
    vi.advanceTimersByTime(STREAM_PATCH_FLUSH_MS);
    expect(h.setMessages).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledTimes(1);
  });
});

describe("asking an answer again", () => {
  it("a restart drops the failed attempt's answer, buffered pieces and error before the new answer", () => {
    const h = harness([{ messageId: "a", question: "q", answer: "Half", thinkContent: "t", isAnswerEnd: true, answerError: "Lost", toolTrace: undefined }]);
    h.onAnswer("a", answer(" more"));
    h.onAnswer("a", JSON.stringify({ type: "restart" }));
    h.onAnswer("a", answer("Whole", true));
    expect(h.list[0]).toMatchObject({ answer: "Whole", thinkContent: "", isAnswerEnd: true });
    expect(h.list[0].answerError).toBeUndefined();
  });
});

describe("applyStreamPatch", () => {
  it("replaces the error and its code together, and only when an error is in the patch", () => {
    const message: SessionMessage = { messageId: "a", question: "q", answerError: "old", answerErrorCode: 1005 };
    expect(applyStreamPatch(message, { isAnswerEnd: true })).toMatchObject({ answerError: "old", answerErrorCode: 1005 });
    expect(applyStreamPatch(message, { answerError: "Insufficient", answerErrorCode: undefined })).toMatchObject({
      answerError: "Insufficient",
      answerErrorCode: undefined,
    });
  });
});
