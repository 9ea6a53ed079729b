import { getEndpointConfig } from "@/config/endpoints";

export const SIGN_IN_FAILED = "Sign-in failed. Please try again.";
const TIMEOUT_MS = 20_000;

/** fetch with a time limit, also ended by the caller's signal (written out: older web views lack AbortSignal.any). */
export async function fetchWithTimeout(url: string, init: RequestInit, timeoutMs: number, signal?: AbortSignal): Promise<Response> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(new DOMException("The request timed out.", "TimeoutError")), timeoutMs);
  const forward = () => controller.abort(signal?.reason);
  if (signal?.aborted) forward();
  signal?.addEventListener("abort", forward, { once: true });
  try {
    return await fetch(url, { ...init, signal: controller.signal });
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener("abort", forward);
  }
}

export type AuthReply = Record<string, unknown>;

/** A refusal with the service's own message; `status` lets callers tell refusals from network trouble. */
export class AuthRequestError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
    this.name = "AuthRequestError";
  }
}

/**
 * POST to a sign-in path. No token is sent: these calls are what obtain one.
 * Resolves with the reply, or null while the service has not finished (202).
 */
export async function postAuth(path: string, body: Record<string, unknown>, signal?: AbortSignal): Promise<AuthReply | null> {
  const response = await fetchWithTimeout(
    `${getEndpointConfig().API_BASE_URL}/auth/${path}`,
    { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) },
    TIMEOUT_MS,
    signal,
  );
  if (response.status === 202) return null;
  let reply: unknown = null;
  try {
    reply = await response.json();
  } catch {
    reply = null;
  }
  const record = reply !== null && typeof reply === "object" && !Array.isArray(reply) ? (reply as AuthReply) : {};
  if (!response.ok) {
    const message = typeof record.message === "string" && record.message.trim() !== "" ? record.message : SIGN_IN_FAILED;
    throw new AuthRequestError(message, response.status);
  }
  return record;
}
