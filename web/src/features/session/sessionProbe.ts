/**
 * A door for the test pages: a page that renders the session screen inside this context receives
 * the running session's answer entry and list, so a benchmark can stream an answer through the
 * same path a real answer takes. Pages outside a test page never provide it.
 */
import { createContext } from "react";
import type { SetMessages } from "@/features/answers";

export interface SessionProbe {
  /** The answer stream's entry: one re-serialised stream message for a message of the list. */
  onAnswer(messageId: string, text: string): void;
  /** Applies buffered stream changes now instead of at the next batch. */
  flushAnswers(): void;
  setMessages: SetMessages;
}

export const SessionProbeContext = createContext<((probe: SessionProbe | null) => void) | null>(null);
