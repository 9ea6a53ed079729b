/** The service calls of a mock interview: sessions, the answer/turn chat stream and the records. */
import { isAxiosError } from "axios";
import { apiRequest, buildAuthHeaders, finishRealtimeMock, getRealtimeMockDetail, getRealtimeMockRecords } from "@/api/client";
import { getEndpointConfig } from "@/config/endpoints";
import type { MockDetail, MockRecord, MockSession } from "./mockTypes";

/** The general invalid-parameter code; only together with the ended text does it mean the interview is over. */
export const MOCK_ENDED_CODE = 1001;
/** The ended text in both interface languages: the service answers in Chinese whatever the interface language. */
export const MOCK_ENDED_TEXTS = ["面试已结束", "interview has ended"];
export const MOCK_SESSION_EXISTS_CODE = 1213;

export class MockInterviewError extends Error {
  constructor(
    message: string,
    readonly code: number | undefined,
    readonly statusCode: number,
  ) {
    super(message);
    this.name = "MockInterviewError";
  }
}

export function isMockInterviewEnded(error: unknown): boolean {
  if (!(error instanceof MockInterviewError) || error.code !== MOCK_ENDED_CODE) return false;
  const text = error.message.toLowerCase();
  return MOCK_ENDED_TEXTS.some((ended) => text.includes(ended.toLowerCase()));
}

export function isSessionConflictError(error: unknown): boolean {
  if (!isAxiosError(error)) return false;
  const body = error.response?.data as { code?: unknown } | undefined;
  return body?.code === MOCK_SESSION_EXISTS_CODE;
}

export function isMobileUserAgent(userAgent = typeof navigator === "undefined" ? "" : navigator.userAgent): boolean {
  return /Android|webOS|iPhone|iPad|iPod|BlackBerry|IEMobile|Opera Mini/i.test(userAgent);
}

/**
 * Reads `data:` lines of {content, done} up to "[DONE]" or `done`; a line split across reads is
 * parsed once complete, and a body that ends without an end marker still yields what arrived.
 */
export async function readMockChatStream(body: ReadableStream<Uint8Array>, onChunk?: (piece: string) => void): Promise<string> {
  const reader = body.getReader();
  const decoder = new TextDecoder("utf-8");
  let buffer = "";
  let reply = "";
  // Returns true when the stream said it is done.
  const handle = (line: string): boolean => {
    if (!line.startsWith("data:")) return false;
    const rest = line.slice(5).trim();
    if (rest === "[DONE]") return true;
    if (rest === "") return false;
    try {
      const frame = JSON.parse(rest) as { content?: unknown; done?: unknown };
      if (typeof frame.content === "string" && frame.content !== "") {
        reply += frame.content;
        onChunk?.(frame.content);
      }
      return frame.done === true;
    } catch (error) {
      console.warn("Skipping an unreadable chat line", error);
      return false;
    }
  };
  try {
    for (;;) {
      const { value, done } = await reader.read();
      buffer += done ? decoder.decode() : decoder.decode(value, { stream: true });
      const lines = buffer.split("\n");
      buffer = done ? "" : lines.pop()!;
      for (const line of lines) if (handle(line.replace(/\r$/, ""))) return reply;
      if (done) return reply;
    }
  } finally {
    reader.releaseLock();
  }
}

export class MockInterviewService {
  async createSession(position: string): Promise<MockSession> {
    const reply = (await apiRequest<Record<string, unknown>>({ method: "POST", url: "/realtime_mock/sessions", data: { position } })).data;
    const data = (reply?.data && typeof reply.data === "object" ? reply.data : reply) as Record<string, unknown>;
    return {
      sessionId: Number(data.session_id ?? 0),
      position,
      welcomeMessage: typeof data.welcome_message === "string" ? data.welcome_message : "",
      createdAt: new Date(),
    };
  }

  async sendMessage(sessionId: number, message: string, duration: number, onChunk?: (piece: string) => void): Promise<string> {
    const response = await fetch(`${getEndpointConfig().API_BASE_URL}/realtime_mock/${sessionId}/chat`, {
      method: "POST",
      headers: { "Content-Type": "application/json", ...buildAuthHeaders() },
      credentials: "include",
      body: JSON.stringify({ message, duration }),
    });
    if (!response.ok) {
      const text = await response.text().catch(() => "");
      let json: { message?: unknown; code?: unknown } | null = null;
      try {
        json = JSON.parse(text);
      } catch {
        /* not JSON */
      }
      const reason = typeof json?.message === "string" ? json.message : `发送消息失败: ${response.status} ${text}`;
      throw new MockInterviewError(reason, typeof json?.code === "number" ? json.code : undefined, response.status);
    }
    if (!response.body) throw new MockInterviewError("Unable to read the response stream", undefined, response.status);
    return readMockChatStream(response.body, onChunk);
  }

  sendMessageSimple(sessionId: number, message: string, duration: number): Promise<string> {
    return this.sendMessage(sessionId, message, duration);
  }

  async records(page: number, size: number): Promise<{ count: number; records: MockRecord[] }> {
    const reply = await getRealtimeMockRecords<{ count?: number; records?: MockRecord[] }>({ page, size });
    return { count: reply?.count ?? 0, records: reply?.records ?? [] };
  }

  async detail(recordId: number): Promise<{ info?: MockRecord; details: MockDetail[] }> {
    const reply = await getRealtimeMockDetail<{ info?: MockRecord; details?: MockDetail[] }>({ record_id: recordId });
    return { info: reply?.info, details: reply?.details ?? [] };
  }

  finish(recordId: number): Promise<unknown> {
    return finishRealtimeMock({ record_id: recordId });
  }
}

export const mockInterviewService = new MockInterviewService();
