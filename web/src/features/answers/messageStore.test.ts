import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createMessageStore } from "./messageStore";
import { STREAM_PATCH_FLUSH_MS, createStreamMessageHandler, createStreamPatchQueue } from "./patchQueue";
import type { SessionMessage } from "./types";

const answer = (content: string, is_end = false) => JSON.stringify({ type: "answer", content, is_end });
const think = (content: string, is_end = false) => JSON.stringify({ type: "think", content, is_end });

/** A store fed by the real patch queue, with what each subscriber heard. */
function streamed(initial: SessionMessage[]) {
  const store = createMessageStore(initial);
  const queue = createStreamPatchQueue(() => store.setMessages);
  const onAnswer = createStreamMessageHandler(queue.queueStreamPatch);
  const heard = { shells: 0, a: 0, b: 0 };
  store.subscribeShells(() => heard.shells++);
  store.subscribeMessage("a", () => heard.a++);
  store.subscribeMessage("b", () => heard.b++);
  return { store, queue, onAnswer, heard };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("message store", () => {
  it("tells only the streaming message's subscribers about text batches, and the page about the rest", () => {
    const s = streamed([
      { messageId: "a", question: "q", isQuestionEnd: true },
      { messageId: "b", question: "other", answer: "kept", isAnswerEnd: true },
    ]);
    const shells = s.store.getShells();

    // The first batch of a stream brings its flags; the page may hear of that once.
    s.onAnswer("a", think("weigh"));
    vi.advanceTimersByTime(STREAM_PATCH_FLUSH_MS);
    const opened = s.heard.shells;
    s.onAnswer("a", think(" more"));
    vi.advanceTimersByTime(STREAM_PATCH_FLUSH_MS);
    expect(s.heard.shells).toBe(opened);
    s.onAnswer("a", think(" it", true));
    // The reasoning closed: that is news for the page.
    expect(s.heard).toEqual({ shells: opened + 1, a: 3, b: 0 });

    s.onAnswer("a", answer("Sum "));
    vi.advanceTimersByTime(STREAM_PATCH_FLUSH_MS);
    const afterFirstAnswer = s.heard.shells;
    for (const piece of ["the ", "list ", "once."]) {
      s.onAnswer("a", answer(piece));
      vi.advanceTimersByTime(STREAM_PATCH_FLUSH_MS);
    }
    expect(s.heard.shells).toBe(afterFirstAnswer);
    expect(s.heard.b).toBe(0);
    expect(s.store.getMessage("a")?.answer).toBe("Sum the list once.");

    s.onAnswer("a", answer("", true));
    expect(s.heard.shells).toBe(afterFirstAnswer + 1);
    expect(s.store.getMessage("a")).toMatchObject({ answer: "Sum the list once.", thinkContent: "weigh more it", isAnswerEnd: true, isThinkEnd: true });
    expect(s.store.getMessages()).toHaveLength(2);
    expect(s.store.getShells()).not.toBe(shells);
    expect(s.store.getShells()[1]).toBe(shells[1]);
  });

  it("gives the page messages without their texts, the same array while only texts change", () => {
    const store = createMessageStore([
      { messageId: "a", question: "q", answer: "x", thinkContent: "t" },
      { messageId: "b", question: "r" },
    ]);
    const first = store.getShells();
    expect(first).toEqual([{ messageId: "a", question: "q" }, { messageId: "b", question: "r" }]);
    store.setMessages((list) => list.map((m) => (m.messageId === "a" ? { ...m, answer: "xy", thinkContent: "tt" } : m)));
    expect(store.getShells()).toBe(first);

    // A field that appears, or one that changes, is news for the page; the other message keeps its shell.
    store.setMessages((list) => list.map((m) => (m.messageId === "a" ? { ...m, role: 2 } : m)));
    const second = store.getShells();
    expect(second).toEqual([{ messageId: "a", question: "q", role: 2 }, { messageId: "b", question: "r" }]);
    expect(second[1]).toBe(first[1]);
    store.setMessages((list) => list.map((m) => ({ ...m })));
    expect(store.getShells()).toBe(second);
    // So is a new order.
    store.setMessages((list) => [...list].reverse());
    expect(store.getShells().map((m) => m.messageId)).toEqual(["b", "a"]);
  });

  it("applies updates at once and in order, keeps an unchanged list silent, and forgets unsubscribed listeners", () => {
    const store = createMessageStore();
    const heard = vi.fn();
    const stop = store.subscribeMessage("a", heard);
    store.setMessages([{ messageId: "a", question: "" }]);
    store.setMessages((list) => list.map((m) => ({ ...m, question: m.question + "1" })));
    store.setMessages((list) => list.map((m) => ({ ...m, question: m.question + "2" })));
    expect(store.getMessage("a")?.question).toBe("12");
    expect(heard).toHaveBeenCalledTimes(3);

    store.setMessages((list) => list);
    expect(heard).toHaveBeenCalledTimes(3);

    stop();
    store.setMessages([]);
    expect(heard).toHaveBeenCalledTimes(3);
    expect(store.getMessage("a")).toBeUndefined();
  });
});
