/**
 * A bare session list for browser tests and the render benchmark: typed questions are answered
 * through the real stream, patch queue, message store, cards and scroll anchor, with nothing else of
 * the session page around them. The benchmark streams its answer into the newest card of the same list.
 */
import { useCallback, useEffect, useMemo, useState, type FormEvent } from "react";
import { nanoid } from "nanoid";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import {
  BackToLatestButton,
  MessageStoreContext,
  StoredQaMessageCard,
  createStreamMessageHandler,
  preloadMarkdownRenderer,
  useItemElements,
  useMessageShells,
  useMessageStore,
  useScrollAnchor,
  useStreamPatchQueue,
  useUnreadAnswerCount,
  type SessionMessage,
  type SetMessages,
} from "@/features/answers";
import { BENCH_ID, withBenchQuestion } from "./benchQuestion";

declare global {
  interface Window {
    __answersDemo?: {
      /** Puts messages at the top of the list, newest first. */
      add(messages: Partial<SessionMessage>[]): void;
    };
    /** Sets the answer of the benchmark's card, as the answer stream does. */
    __answersBench?(content: string, streaming: boolean): void;
  }
}

/** The benchmark's question, answered by whatever text the benchmark sets, at the top of the list. */
function useBenchAnswer(enabled: boolean, setMessages: SetMessages) {
  useEffect(() => {
    if (!enabled) return;
    setMessages(withBenchQuestion);
    window.__answersBench = (content, streaming) =>
      setMessages((list) =>
        list.map((m) => (m.messageId === BENCH_ID ? { ...m, answer: content, isAnswerEnd: !streaming } : m)),
      );
    return () => {
      delete window.__answersBench;
      // Mounting again (StrictMode in development) must not leave a second benchmark card.
      setMessages((list) => list.filter((m) => m.messageId !== BENCH_ID));
    };
  }, [enabled, setMessages]);
}

export default function AnswersDemo() {
  const params = new URLSearchParams(window.location.search);
  const recordId = Number(params.get("record") ?? 0);
  // Held as the session page holds it: an answer batch renders only the card it changes.
  const store = useMessageStore();
  const messages = useMessageShells(store);
  const setMessages = store.setMessages;
  const [sessionEnded, setSessionEnded] = useState(false);
  const [draft, setDraft] = useState("");
  const [container, setContainer] = useState<HTMLDivElement | null>(null);
  const { refFor, getElement: getItemElement } = useItemElements();
  const { queueStreamPatch } = useStreamPatchQueue(setMessages);
  const bench = params.has("bench");
  // As the session page does: the renderer loads and warms up before the first answer.
  useEffect(preloadMarkdownRenderer, []);
  useBenchAnswer(bench, setMessages);
  const onAnswer = useMemo(() => createStreamMessageHandler(queueStreamPatch), [queueStreamPatch]);
  const onAnswerEnd = useCallback((id: string) => queueStreamPatch(id, { isAnswerEnd: true }, true), [queueStreamPatch]);
  const onRoleChange = useCallback(
    (id: string, role: number) => setMessages((list) => list.map((m) => (m.messageId === id ? { ...m, role } : m))),
    [setMessages],
  );

  const itemIds = useMemo(() => messages.map((m) => m.messageId), [messages]);
  const anchor = useScrollAnchor({ container, getItemElement, itemIds });
  const { unread, reset } = useUnreadAnswerCount({
    messageCount: messages.length,
    sessionFinished: sessionEnded,
    isFollowingRef: anchor.isFollowingRef,
    subscribeFollowing: anchor.subscribeFollowing,
  });

  useEffect(() => {
    window.__answersDemo = {
      add: (items) =>
        setMessages((list) => [
          ...items.map((item) => ({
            messageId: nanoid(),
            question: "",
            created_at: Math.floor(Date.now() / 1000),
            ...item,
          })),
          ...list,
        ]),
    };
    return () => {
      delete window.__answersDemo;
    };
  }, [setMessages]);

  const ask = (event: FormEvent) => {
    event.preventDefault();
    const question = draft.trim();
    if (!question) return;
    setDraft("");
    window.__answersDemo?.add([{ question, isQuestionEnd: true, role: 1 }]);
  };

  return (
    <div className="mx-auto flex h-screen max-w-3xl flex-col gap-3 p-4" data-testid="answers-demo">
      <form onSubmit={ask} className="flex gap-2">
        <Input value={draft} onChange={(e) => setDraft(e.target.value)} placeholder="Question" data-testid="ask-input" />
        <Button type="submit" data-testid="ask-button">
          Ask
        </Button>
        <Button type="button" variant="outline" onClick={() => setSessionEnded(true)} data-testid="end-session">
          End
        </Button>
      </form>
      <div className="relative min-h-0 flex-1" data-testid={bench ? "bench-view" : undefined}>
        <MessageStoreContext.Provider value={store}>
          <div ref={setContainer} className="h-full space-y-3 overflow-y-auto" data-testid="message-list">
            {messages.map((message) => (
              <StoredQaMessageCard
                key={message.messageId}
                ref={refFor(message.messageId)}
                {...message}
                recordId={recordId}
                mediaSource={1}
                copilotMode={1}
                sessionEnded={sessionEnded}
                onAnswer={onAnswer}
                onAnswerEnd={onAnswerEnd}
                onRoleChange={onRoleChange}
              />
            ))}
          </div>
        </MessageStoreContext.Provider>
        <div className="pointer-events-none absolute inset-x-0 bottom-3 flex justify-center">
          <BackToLatestButton
            className="pointer-events-auto"
            count={unread}
            container={container}
            suspend={anchor.suspend}
            onReset={reset}
          />
        </div>
      </div>
    </div>
  );
}
