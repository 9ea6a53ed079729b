import { describe, expect, it } from "vitest";
import type { SessionMessage } from "@/features/answers";
import { buildDetailKeys, closeAllMessages, mergeDetailMessages } from "./detailMessages";

const items = [
  { question: "first", answer: "a1", create_time: 100, role: "interviewer", think: "" },
  { question: "second", answer: "a2", create_time: 100, role: "interviewer", think: "why" },
  { question: "third", answer: "a3", create_time: 105, role: "candidate", tool_trace: { fast_response: true } },
];
const live: SessionMessage = { messageId: "live-1", question: "typed", created_at: 200 };

describe("stored items", () => {
  it("keeps items of the same second apart by their stored order", () => {
    expect(buildDetailKeys(items)).toEqual(["detail-100-0", "detail-100-1", "detail-105-0"]);
  });

  it.each([
    { status: "finished", options: { ready: false, finished: true }, order: ["first", "second", "third", "typed"] },
    { status: "running", options: { ready: false, finished: false }, order: ["typed", "third", "second", "first"] },
    { status: "ready", options: { ready: true, finished: false }, order: ["typed"] },
  ])("orders a $status record's list", ({ options, order }) => {
    const merged = mergeDetailMessages([live], items, options);
    expect(merged.map((m) => m.question)).toEqual(order);
  });

  it("turns stored fields into closed messages and keeps what the user expanded", () => {
    const first = mergeDetailMessages([], items, { ready: false, finished: true });
    expect(first[1]).toMatchObject({ role: 1, thinkContent: "why", isThinkEnd: true, isQuestionEnd: true, isAnswerEnd: true });
    expect(first[2]).toMatchObject({ role: 2, fastResponse: true, isThinkEnd: false });
    const expanded = first.map((m) => (m.messageId === "detail-100-1" ? { ...m, isThinkExpanded: true } : m));
    const rebuilt = mergeDetailMessages(expanded, items, { ready: false, finished: true });
    expect(rebuilt[1]!.isThinkExpanded).toBe(true);
  });

  it("closes every message at the end and reads the live list oldest first", () => {
    const newestFirst: SessionMessage[] = [
      { messageId: "b", question: "later", created_at: 10, pending: true, isAnswerEnd: false },
      { messageId: "a", question: "earlier same second", created_at: 10, isQuestionEnd: false },
      { messageId: "z", question: "oldest", created_at: 5 },
    ];
    const closed = closeAllMessages(newestFirst);
    expect(closed.map((m) => m.messageId)).toEqual(["z", "a", "b"]);
    expect(closed.every((m) => m.isQuestionEnd && m.isAnswerEnd && m.isThinkEnd && m.pending === false)).toBe(true);
  });

  it("shows a stored HTML question through its images and flags it for sanitised display", () => {
    const [image, plain] = mergeDetailMessages(
      [],
      [
        { question: '<p><img src="https://files.example.test/q.png?a=1&amp;b=2"><img src="javascript:alert(1)"></p>', create_time: 1 },
        { question: "a < b and c > d", create_time: 2 },
      ],
      { ready: false, finished: true },
    );
    expect(image).toMatchObject({ questionHtml: true, images: ["https://files.example.test/q.png?a=1&b=2"] });
    expect(plain).toMatchObject({ questionHtml: false, images: [] });
  });
});
