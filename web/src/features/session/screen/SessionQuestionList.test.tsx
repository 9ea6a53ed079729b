import { forwardRef, memo } from "react";
import { act, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import {
  MessageStoreContext,
  createMessageStore,
  useMessageShells,
  type MessageStore,
  type SessionMessage,
} from "@/features/answers";
import { SessionQuestionList } from "./SessionQuestionList";

const renders = vi.hoisted(() => new Map<string, number>());

// The real card is memoised the same way; counting its renders shows what the list hands it.
vi.mock("@/features/answers/QaMessageCard", async (importOriginal) => {
  const original = await importOriginal<typeof import("@/features/answers/QaMessageCard")>();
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

  describe("with the page's message store", () => {
    let pageRenders = 0;
    function Page({ store }: { store: MessageStore }) {
      pageRenders++;
      const shells = useMessageShells(store);
      return (
        <MessageStoreContext.Provider value={store}>
          <SessionQuestionList messages={shells} sessionFinished={false} empty={null} cardProps={cardProps} />
        </MessageStoreContext.Provider>
      );
    }
    const setAnswer = (store: MessageStore, id: string, answer: string) =>
      act(() => store.setMessages((list) => list.map((m) => (m.messageId === id ? { ...m, answer } : m))));

    it("renders only the growing card for an answer batch, and the page again when a message changes otherwise", () => {
      renders.clear();
      pageRenders = 0;
      const store = createMessageStore([
        { messageId: "new", question: "q2", answer: "par" },
        { messageId: "old", question: "q1", answer: "done", isAnswerEnd: true },
      ]);
      render(<Page store={store} />);
      setAnswer(store, "new", "part");
      setAnswer(store, "new", "part two");

      expect(pageRenders).toBe(1);
      expect(renders.get("old")).toBe(1);
      expect(renders.get("new")).toBe(3);
      expect(screen.getByTestId("card-new").textContent).toBe("part two");

      act(() => store.setMessages((list) => list.map((m) => (m.messageId === "new" ? { ...m, isAnswerEnd: true } : m))));
      expect(pageRenders).toBe(2);
      expect(renders.get("old")).toBe(1);
      expect(screen.getByTestId("card-new").textContent).toBe("part two");

      act(() => store.setMessages((list) => [{ messageId: "next", question: "q3" }, ...list]));
      expect(pageRenders).toBe(3);
      expect(screen.getAllByTestId(/^card-/).map((card) => card.dataset.testid)).toEqual(["card-next", "card-new", "card-old"]);
    });
  });
});
