import type { SessionMessage } from "@/features/answers";

/** The id of the card the render benchmark streams its answer into. */
export const BENCH_ID = "bench";

/** The benchmark's question, put at the top of a list with any earlier copy of it removed. */
export function withBenchQuestion(list: SessionMessage[]): SessionMessage[] {
  return [
    {
      messageId: BENCH_ID,
      question: "How do you sum a list, and what does it cost?",
      isQuestionEnd: true,
      role: 1,
      skipAutoAnswerRequest: true,
      created_at: Math.floor(Date.now() / 1000),
    },
    ...list.filter((m) => m.messageId !== BENCH_ID),
  ];
}
