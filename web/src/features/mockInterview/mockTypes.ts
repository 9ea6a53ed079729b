/** Shapes and timings shared by the mock-interview engine and its pages. */

export interface MockSession {
  sessionId: number;
  position: string;
  welcomeMessage: string;
  createdAt: Date;
}

export interface MockMessage {
  id: string;
  role: "assistant" | "user";
  content: string;
  timestamp: Date;
  /** Whole seconds the candidate spoke; user messages only. */
  duration?: number;
}

export type SocketStatus = "disconnected" | "connecting" | "connected" | "error";

export interface MockRecord {
  id: number;
  position: string;
  status: number;
  start_time: number;
  end_time?: number | null;
}

export interface MockDetail {
  id: number;
  /** 1 interviewer, 2 candidate, 3 report. */
  type: number;
  content: string;
  create_time: number;
}

export const MOCK_RECONNECT_BASE_MS = 1000;
export const MOCK_RECONNECT_MAX_MS = 30_000;
export const MOCK_RECONNECT_MAX_ATTEMPTS = 5;
export const MOCK_CONNECT_TIMEOUT_MS = 30_000;
/** A final sentence waits this long before it is sent, so the user sees what was understood. */
export const MOCK_ANSWER_DELAY_MS = 1000;
export const MOCK_MICROPHONE_DELAY_MS = 100;

export function isValidMockSession(session: Pick<MockSession, "sessionId"> | null | undefined): boolean {
  return !!session && Number.isFinite(session.sessionId) && session.sessionId > 0;
}

export const isResumableMockStatus = (status: number) => status === 0 || status === 1;

export function newMessageId(role: MockMessage["role"], now = Date.now()): string {
  return `${role}-${now}-${Math.random()}`;
}
