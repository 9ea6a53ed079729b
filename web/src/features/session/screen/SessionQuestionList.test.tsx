import { forwardRef, memo } from "react";
import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { SessionMessage } from "@/features/answers";
import { SessionQuestionList } from "./SessionQuestionList";

const renders = vi.hoisted(() => new Map<string, number>());

// The real card is memoised the same way; counting its renders shows what the list hands it.
vi.mock("@/features/answers", async (importOriginal) => {
  const original = await importOriginal<typeof import("@/features/answers")>();
  const CountingCard = memo(
    forwardRef<HTMLDivElement, SessionMessage>(function CountingCard({ messageId, answer }, ref) {
      renders.set(messageId, (renders.get(messageId) ?? 0) + 1);
      return (
        <div ref={ref} data-testid={`card-${messageId}`}>
          {answer}
        </div>
      );
    }),
  );
  return { ...original, QaMessageCard: CountingCard };
});

const onAnswer = () => undefined;
const cardProps = () => ({ recordId: 1, onAnswer });

function list(messages: SessionMessage[]) {
  return <SessionQuestionList messages={messages} sessionFinished={false} empty={null} cardProps={cardProps} />;
}

describe("SessionQuestionList", () => {
  it("re-renders only the card whose answer grows, and keeps every card's element", () => {
    renders.clear();
    const finished: SessionMessage = { messageId: "old", question: "q1", answer: "done", isAnswerEnd: true };
    const streaming: SessionMessage = { messageId: "new", question: "q2", answer: "par" };
    const view = render(list([streaming, finished]));
    view.rerender(list([{ ...streaming, answer: "part" }, finished]));
    view.rerender(list([{ ...streaming, answer: "part two" }, finished]));

    expect(renders.get("old")).toBe(1);
    expect(renders.get("new")).toBe(3);
    expect(screen.getByTestId("card-new").textContent).toBe("part two");
  });
});
