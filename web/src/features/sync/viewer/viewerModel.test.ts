import { describe, expect, it } from "vitest";
import { i18n } from "@/i18n";
import {
  aggregateChunks,
  buildStreamChunk,
  findOutputLimitSession,
  formatOutlineLabel,
  historyItems,
  mergeItems,
  toSyncErrorBanner,
  withPendingItem,
  type StreamChunk,
} from "./viewerModel";

let n = 0;
const chunk = (type: StreamChunk["type"], content: unknown, time: number, sessionId?: string, isEnd = false): StreamChunk => ({
  id: `c${n++}`,
  type,
  content,
  isEnd,
  fastResponse: false,
  time,
  sessionId,
});

describe("live chunks", () => {
  it("are shown in time order per exchange, whatever order they came in", () => {
    const items = aggregateChunks([
      chunk("answer", " world", 12, "s1", true),
      chunk("question", "Tell me", 10, "s1"),
      chunk("answer", "Hello", 11, "s1"),
      chunk("question", " about Rust", 10.5, "s1", true),
      chunk("think", "hmm", 10.8, "s1", true),
    ]);
    expect(items).toHaveLength(1);
    expect(items[0]).toMatchObject({
      sessionId: "s1",
      question: "Tell me about Rust",
      questionComplete: true,
      answer: "Hello world",
      answerComplete: true,
      thinking: "hmm",
      thinkingComplete: true,
      time: 10,
    });
  });

  it("keep only web addresses as pictures and tool payloads as they came", () => {
    const tool = buildStreamChunk({ type: "tool_event", content: { tool: "web_search", status: "in_progress" }, is_end: false, time: 5, session_id: "s" });
    expect(tool?.content).toEqual({ tool: "web_search", status: "in_progress" });
    expect(buildStreamChunk({ type: "answer", content: { not: "text" }, time: 5 })?.content).toBeNull();
    expect(buildStreamChunk({ type: "lifecycle", content: {} })).toBeNull();
    const items = aggregateChunks([chunk("image", "javascript:alert(1)", 1, "p"), chunk("image", "https://cdn.example/a.jpg", 1, "p")]);
    expect(items[0]!.images).toEqual(["https://cdn.example/a.jpg"]);
  });

  it("and the history of the same exchange are one item, taken from the history", () => {
    const history = historyItems([
      { question: "Old", answer: "A", create_time: 100, session_id: "s0" },
      { question: "Why Rust?", answer: "Because.", create_time: 200, session_id: "s1", tool_trace: { fast_response: true } },
    ]);
    const live = aggregateChunks([chunk("question", "Why Rust?", 200, "s1"), chunk("answer", "Bec", 201, "s1"), chunk("question", "Next?", 300, "s2")]);
    const items = mergeItems(history, live);
    expect(items.map((i) => [i.sessionId, i.answer])).toEqual([
      ["s2", ""],
      ["s1", "Because."],
      ["s0", "A"],
    ]);
    expect(items[1]!.fastResponse).toBe(true);
    // Items stored without an exchange id still get one of their own.
    expect(historyItems([{ question: "q", create_time: 5 }])[0]!.sessionId).toBe("history-5-0");
  });
});

describe("the pending question", () => {
  const newest = historyItems([{ question: "Why Rust?", answer: "x", create_time: 1000 }]);
  it.each([
    ["10 s after the newest item with its text marks that item", 1010, 1],
    ["40 s after, it is a new item on top", 1040, 2],
  ])("%s", (_case, reportSeconds, count) => {
    const items = withPendingItem(newest, { id: "p1", text: "Why Rust?", canAnswer: true, reportedAt: reportSeconds * 1000, firstSeenAt: reportSeconds }, reportSeconds * 1000);
    expect(items).toHaveLength(count);
    expect(items[0]!.pendingQuestionId).toBe("p1");
  });

  it("with an empty text is not shown", () => {
    expect(withPendingItem(newest, { id: "", text: "", canAnswer: false, reportedAt: 0 }, 0)).toHaveLength(1);
  });
});

describe("the output-limit notice", () => {
  const thinking = (id: string) => chunk("think", "reasoning", 1, id);
  it.each([
    ["names its exchange", [thinking("a"), thinking("b")], "x", "x"],
    ["falls on the one exchange still reasoning", [thinking("a"), thinking("b"), chunk("answer", "done", 2, "b")], undefined, "a"],
    ["falls on none when two are reasoning", [thinking("a"), thinking("b")], undefined, null],
    ["falls on none when nothing reasons", [chunk("question", "q", 1, "a")], "  ", null],
  ])("%s", (_case, chunks, sessionId, expected) => {
    expect(findOutputLimitSession(chunks, sessionId)).toBe(expected);
  });

  it("closes the answer of its exchange", () => {
    const marked: StreamChunk = { ...chunk("system", null, 3, "a", true), outputLimit: true };
    expect(aggregateChunks([thinking("a"), marked])[0]).toMatchObject({ outputLimit: true, answerComplete: true, thinkingComplete: true, answer: "" });
  });
});

describe("texts", () => {
  it("an error banner uses the catalogue for a known code and the service's words otherwise", async () => {
    await i18n.changeLanguage("en");
    expect(toSyncErrorBanner({ code: 1302, message: "x" })).toMatchObject({ code: 1302, title: "Record Not In Progress" });
    expect(toSyncErrorBanner({ code: 4242, message: "Provider down" })).toEqual({ code: 4242, title: "Provider down" });
  });

  const long = "How would you design a rate limiter for a public API with bursts?";
  it.each([
    ["pictures", "", false, ["a", "b"], false, "Image message (2)"],
    ["an empty question", "  ", false, undefined, false, "No content"],
    ["a short question", "Why Rust?", false, undefined, false, "Why Rust?"],
    ["a long question", long, false, undefined, false, `${long.slice(0, 45)}...`],
    ["a long question, compact", long, true, undefined, false, `${long.slice(0, 28)}...`],
    // Texts that open without Latin letters are dense: 0.7 of the limit fits.
    ["a dense question", "请介绍一下你在上一家公司负责的分布式系统项目以及遇到的挑战和解决方案", false, undefined, false, "请介绍一下你在上一家公司负责的分布式系统项目以及遇到的挑战和解..."],
    ["a question opening with numbers", "123 456 789 and then a long English question follows here", false, undefined, false, "123 456 789 and then a long Eng..."],
    ["a question opening with a letter among numbers", "1a3 456 789 and then a long English question follows here", false, undefined, false, "1a3 456 789 and then a long English question ..."],
    ["the phone outline", long + long, false, undefined, true, `${(long + long).slice(0, 100)}...`],
  ])("outline label of %s", (_case, question, compact, images, phoneOpen, expected) => {
    expect(formatOutlineLabel(question, compact, images, phoneOpen)).toBe(expected);
  });
});
