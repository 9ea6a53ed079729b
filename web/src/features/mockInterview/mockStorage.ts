/**
 * The running interview kept across reloads. It is bound to the account that started it, so another
 * user signing in on the same browser never resumes it, and it goes away on sign-out.
 */
import type { MockMessage, MockSession } from "./mockTypes";

export const MOCK_SESSION_STORAGE_KEY = "mock-interview-active-session";

export interface PersistedMockSession {
  userId: string;
  position: string;
  session: { sessionId: number; position: string; welcomeMessage: string; createdAt: string };
  messages: { id: string; role: MockMessage["role"]; content: string; timestamp: string; duration?: number }[];
}

function storage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

export function writePersistedMockSession(userId: string, position: string, session: MockSession, messages: MockMessage[]): void {
  const value: PersistedMockSession = {
    userId,
    position,
    session: { ...session, createdAt: session.createdAt.toISOString() },
    messages: messages.map((m) => ({ ...m, timestamp: m.timestamp.toISOString() })),
  };
  storage()?.setItem(MOCK_SESSION_STORAGE_KEY, JSON.stringify(value));
}

export function clearPersistedMockSession(): void {
  storage()?.removeItem(MOCK_SESSION_STORAGE_KEY);
}

/**
 * The stored interview of this user, or null. A value that does not parse, or that belongs to
 * another account, is removed on the way.
 */
export function loadPersistedMockSession(userId: string | null): PersistedMockSession | null {
  const text = storage()?.getItem(MOCK_SESSION_STORAGE_KEY);
  if (!text) return null;
  try {
    const value = JSON.parse(text) as PersistedMockSession;
    if (!value || typeof value !== "object" || !value.session) throw new Error("not an interview");
    if (!userId || value.userId !== userId) {
      clearPersistedMockSession();
      return null;
    }
    return value;
  } catch (error) {
    console.warn("Dropping an unreadable stored mock interview", error);
    clearPersistedMockSession();
    return null;
  }
}

export function readPersistedMockSession(userId: string | null): { sessionId: number; position: string } | null {
  const value = loadPersistedMockSession(userId);
  const sessionId = value?.session?.sessionId;
  const position = value?.session?.position || value?.position;
  if (!value || !sessionId || !position) return null;
  return { sessionId, position };
}

export function restoreMessages(value: PersistedMockSession): { session: MockSession; messages: MockMessage[] } {
  return {
    session: { ...value.session, createdAt: new Date(value.session.createdAt) },
    messages: (value.messages ?? []).map((m) => ({ ...m, timestamp: new Date(m.timestamp) })),
  };
}
