import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SetStateAction } from "react";
import type { AnswerStreamOptions } from "./answerRequest";
import { createStreamPatchQueue } from "./patchQueue";
import { createAnswerPrefetch, type PrefetchEntry, type PrefetchSettings } from "./prefetch";
import type { SessionMessage } from "./types";

/** A request the test drives by hand: open, send messages, end or fail. */
function fakeRequests() {
  const calls: { options: AnswerStreamOptions; end(): void; fail(error: Error): void }[] = [];
  const request = vi.fn((options: AnswerStreamOptions) => {
    return new Promise<void>((resolve, reject) => {
      options.signal.addEventListener("abort", () => resolve());
      calls.push({ options, end: resolve, fail: reject });
    });
  });
  return { request, calls };
}

function setup(overrides: Partial<PrefetchSettings> = {}) {
  let list: SessionMessage[] = [{ messageId: "m", question: "", isQuestionEnd: false }];
  const setMessages = (update: SetStateAction<SessionMessage[]>) => {
    list = typeof update === "function" ? update(list) : update;
  };
  const settings: PrefetchSettings = {
    webSearchEnabled: false,
    audioMode: 1,
    recordId: 7,
    copilotMode: 1,
    isWrittenTest: false,
    ...overrides,
  };
  const queue = createStreamPatchQueue(() => setMessages);
  const roles: [string, number][] = [];
  const entries = new Map<string, PrefetchEntry>();
  const { request, calls } = fakeRequests();
  const prefetch = createAnswerPrefetch({
    entries,
    setMessages,
    queueStreamPatch: queue.queueStreamPatch,
    onRoleChange: (id, role) => roles.push([id, role]),
    getSettings: () => settings,
    request,
  });
  const send = (index: number, message: object) => calls[index].options.onMessage(JSON.stringify(message));
  const flush = async () => {
    await Promise.resolve();
    await Promise.resolve();
    queue.flushStreamPatches();
  };
  return { prefetch, settings, entries, request, calls, roles, send, flush, get list() { return list; } };
}

const piece = (content: string, is_end = false) => ({ type: "answer", content, is_end, fast_response: false });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("answer prefetch", () => {
  it.each<[string, Partial<PrefetchSettings>, string]>([
    ["microphone mode", { audioMode: 2 }, "What is a closure"],
    ["web search on", { webSearchEnabled: true }, "What is a closure"],
    ["a written test", { isWrittenTest: true }, "What is a closure"],
    ["fewer than four characters after normalising", {}, "W h, a?"],
  ])("never starts in %s", (_name, settings, text) => {
    const s = setup(settings);
    s.prefetch.startPrefetchAnswer("m", text);
    expect(s.request).not.toHaveBeenCalled();
  });

  it("posts the partial text with the tools off, once per message", () => {
    const s = setup();
    s.prefetch.startPrefetchAnswer("m", "What is a");
    s.prefetch.startPrefetchAnswer("m", "What is a closure");
    expect(s.request).toHaveBeenCalledTimes(1);
    expect(s.calls[0].options.body).toEqual({
      question: "What is a",
      question_source: 1,
      record_id: 7,
      copilot_mode: 1,
      enable_web_search: false,
      enable_calculator: false,
    });
  });

  it("is discarded when the question closes with other words", () => {
    const s = setup();
    s.prefetch.startPrefetchAnswer("m", "What is a");
    s.send(0, piece("A thing"));
    expect(s.prefetch.consumePrefetchAnswer("m", "What is a closure")).toBe(false);
    expect(s.calls[0].options.signal.aborted).toBe(true);
    expect(s.entries.size).toBe(0);
  });

  it("is taken for the same words, ignoring case and punctuation, and keeps streaming into the message", async () => {
    const s = setup();
    s.prefetch.startPrefetchAnswer("m", "What is a closure");
    s.send(0, { type: "think", content: "recall", is_end: true });
    s.send(0, piece("A closure "));
    expect(s.prefetch.consumePrefetchAnswer("m", "what is a closure?")).toBe(true);
    expect(s.list[0]).toMatchObject({ skipAutoAnswerRequest: true, answer: "A closure ", thinkContent: "recall", isThinkEnd: true });
    s.send(0, piece("keeps its scope."));
    s.send(0, piece("", true));
    await s.flush();
    expect(s.list[0]).toMatchObject({ answer: "A closure keeps its scope.", isAnswerEnd: true });
  });

  it.each<[string, (s: ReturnType<typeof setup>) => void]>([
    ["nothing has arrived yet", () => {}],
    ["it reported an error", (s) => s.send(0, { code: 1209, message: "Insufficient balance" })],
    ["it ended blank", (s) => s.send(0, piece(" ", true))],
    ["web search was switched on since", (s) => {
      s.send(0, piece("x"));
      s.settings.webSearchEnabled = true;
    }],
  ])("is not used when %s", (_name, arrange) => {
    const s = setup();
    s.prefetch.startPrefetchAnswer("m", "What is a closure");
    arrange(s);
    expect(s.prefetch.consumePrefetchAnswer("m", "What is a closure")).toBe(false);
    expect(s.list[0].skipAutoAnswerRequest).toBeUndefined();
  });

  it("turns the message into a candidate entry for the answer 'no' only once it is consumed", async () => {
    const s = setup();
    s.prefetch.startPrefetchAnswer("m", "I worked at Acme");
    s.send(0, piece("no", true));
    s.calls[0].end();
    await s.flush();
    expect(s.roles, "an unused prefetch must not change the message").toEqual([]);
    expect(s.prefetch.consumePrefetchAnswer("m", "I worked at Acme")).toBe(true);
    expect(s.roles).toEqual([["m", 2]]);
  });

  it("hands a failure after consumption to the message as its error", async () => {
    const s = setup();
    s.prefetch.startPrefetchAnswer("m", "What is a closure");
    s.send(0, piece("A"));
    s.prefetch.consumePrefetchAnswer("m", "What is a closure");
    s.calls[0].fail(new Error("network down"));
    await s.flush();
    expect(s.list[0]).toMatchObject({ answer: "A", answerError: "network down", isAnswerEnd: true });
  });

  it("ends a consumed message that is still streaming when every prefetch is dropped", async () => {
    const s = setup();
    s.prefetch.startPrefetchAnswer("m", "What is a closure");
    s.send(0, piece("A"));
    s.prefetch.consumePrefetchAnswer("m", "What is a closure");
    s.prefetch.clearPrefetchAnswers();
    await s.flush();
    expect(s.calls[0].options.signal.aborted).toBe(true);
    expect(s.list[0].isAnswerEnd).toBe(true);
    expect(s.entries.size).toBe(0);
  });
});
