import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import type { SessionMessage } from "@/features/answers";
import type { AssemblySessionState, LiveQuestionAssemblerPorts } from "./liveQuestionAssembler";
import { useLiveQuestionAssembler } from "./useLiveQuestionAssembler";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const state = (paused: boolean): AssemblySessionState => ({
  recordInProgress: true,
  isWrittenTest: false,
  paused,
  pauseDraining: false,
  enableWebSearch: false,
  enableCalculator: false,
});

it("keeps one assembler that reads the latest page state and stops its timers on unmount", () => {
  let messages: SessionMessage[] = [];
  const closed: string[] = [];
  const ports = (paused: boolean): LiveQuestionAssemblerPorts => ({
    getState: () => state(paused),
    updateMessages: (update) => {
      messages = update(messages);
    },
    onQuestionClosed: ({ messageId }) => closed.push(messageId),
    sendCandidateAnswer: () => {},
  });
  const { result, rerender, unmount } = renderHook(({ paused }) => useLiveQuestionAssembler(ports(paused)), {
    initialProps: { paused: false },
  });
  const first = result.current;
  first.onSentence({ id: "s_1", content: "How do you" });
  rerender({ paused: true });
  expect(result.current).toBe(first);
  expect(result.current.answerNow("s_1")).toBe(false);
  rerender({ paused: false });
  result.current.onSentenceEnd({ id: "s_1", content: "How do you test it?" });
  unmount();
  vi.advanceTimersByTime(1000);
  expect(closed).toEqual([]);
  expect(messages).toHaveLength(1);
});
