/**
 * The web Google sign-in leaves the page; what it needs to finish on return
 * (transaction and verifier) waits in session storage for five minutes.
 */
import { storeAuthToken } from "@/auth/tokenStore";
import { isWellFormedAuthToken } from "@/auth/tokenFormat";
import { isDesktopShell } from "@/platform/host";
import { isUrlSafe43 } from "./crypto";
import { fetchWithTimeout, SIGN_IN_FAILED } from "./postAuth";

export const GOOGLE_WEB_SIGN_IN_KEY = "brevanto-google-web-login";
export const GOOGLE_PENDING_TTL_MS = 5 * 60_000;
export const GOOGLE_TRANSACTION_PARAM = "google_transaction";
export const GOOGLE_ERROR_PARAM = "google_error";

export const GOOGLE_CANCELLED = "Google sign-in was cancelled. Please try again.";
export const GOOGLE_FAILED = "Google sign-in failed. Please try again.";
export const SIGN_IN_EXPIRED = "Sign-in expired. Please try again.";
export const SIGN_IN_UNAVAILABLE = "Sign-in expired or unavailable. Please try again.";

interface PendingGoogleSignIn {
  transaction: string;
  verifier: string;
  expires: number;
}

export function saveGoogleWebSignIn(transaction: string, verifier: string): void {
  if (!isUrlSafe43(transaction) || !isUrlSafe43(verifier)) throw new Error("Invalid sign-in request.");
  const entry: PendingGoogleSignIn = { transaction, verifier, expires: Date.now() + GOOGLE_PENDING_TTL_MS };
  window.sessionStorage.setItem(GOOGLE_WEB_SIGN_IN_KEY, JSON.stringify(entry));
}

export function clearGoogleWebSignIn(): void {
  try {
    window.sessionStorage.removeItem(GOOGLE_WEB_SIGN_IN_KEY);
  } catch {
    // Nothing to clear when storage is unavailable.
  }
}

function readPending(): Partial<PendingGoogleSignIn> | null {
  try {
    const raw = window.sessionStorage.getItem(GOOGLE_WEB_SIGN_IN_KEY);
    if (raw === null) return null;
    const value: unknown = JSON.parse(raw);
    return value !== null && typeof value === "object" ? (value as Partial<PendingGoogleSignIn>) : {};
  } catch {
    // An unreadable entry still counts as present, so the return is reported rather than ignored.
    return {};
  }
}

/** Whether the address carries a Google return (the entry module shows a waiting text meanwhile). */
export function hasGoogleReturn(search = window.location.search): boolean {
  return new URLSearchParams(search).has(GOOGLE_TRANSACTION_PARAM);
}

function cleanAddress(): void {
  const url = new URL(window.location.href);
  url.searchParams.delete(GOOGLE_TRANSACTION_PARAM);
  url.searchParams.delete(GOOGLE_ERROR_PARAM);
  window.history.replaceState(window.history.state, "", `${url.pathname}${url.search}${url.hash}`);
}

/**
 * Finishes a web Google sign-in after the browser comes back. Returns the
 * text to show, or null when there was nothing to do or the sign-in worked.
 */
export async function completeGoogleWebSignIn(apiBase: string): Promise<string | null> {
  if (isDesktopShell()) return null;
  try {
    const params = new URLSearchParams(window.location.search);
    const transaction = params.get(GOOGLE_TRANSACTION_PARAM);
    const error = params.get(GOOGLE_ERROR_PARAM);
    const pending = readPending();
    if (transaction === null && pending === null) return null;

    cleanAddress();
    clearGoogleWebSignIn();

    if (transaction === null) return GOOGLE_CANCELLED;
    if (
      pending === null ||
      !isUrlSafe43(pending.transaction) ||
      !isUrlSafe43(pending.verifier) ||
      pending.transaction !== transaction ||
      typeof pending.expires !== "number" ||
      pending.expires <= Date.now()
    ) {
      return SIGN_IN_EXPIRED;
    }
    if (error !== null) return error === "cancelled" ? GOOGLE_CANCELLED : GOOGLE_FAILED;

    const response = await fetchWithTimeout(
      `${apiBase}/auth/google/exchange`,
      {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ transaction, verifier: pending.verifier }),
      },
      10_000,
    );
    if (!response.ok || response.status === 202) return SIGN_IN_UNAVAILABLE;
    const reply: unknown = await response.json();
    const token = reply !== null && typeof reply === "object" ? (reply as { token?: unknown }).token : undefined;
    if (!isWellFormedAuthToken(token)) return SIGN_IN_FAILED;
    await storeAuthToken(token);
    return null;
  } catch (failure) {
    return failure instanceof Error && failure.message ? failure.message : GOOGLE_FAILED;
  }
}
