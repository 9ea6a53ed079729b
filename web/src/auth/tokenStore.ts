/**
 * The one sign-in token of the front end.
 *
 * Desktop: the keychain (through the host's three token commands) is the only
 * persistent copy, mirrored in memory so requests can read it synchronously.
 * Web: local storage under two keys, written together.
 * Every store and clear is announced with one window event.
 */
import * as keychain from "@/platform/auth";
import { isDesktopShell } from "@/platform/host";
import { isMigratableLegacyToken } from "./tokenFormat";

export const AUTH_SESSION_CHANGED_EVENT = "nordalyn-auth-session-changed";
export const PRIMARY_TOKEN_KEY = "authing_token";
export const SECONDARY_TOKEN_KEY = "nordalyn-jwt";
export const SECURE_SESSION_WARNING =
  "Secure session unavailable; sign in again after unlocking your system keychain.";

let memoryToken: string | null = null;

function asToken(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function readLocal(key: string): string | null {
  try {
    return asToken(window.localStorage.getItem(key));
  } catch {
    return null;
  }
}

function readLocalToken(): string | null {
  return readLocal(PRIMARY_TOKEN_KEY) ?? readLocal(SECONDARY_TOKEN_KEY);
}

export function clearLocalAuthTokens(): void {
  window.localStorage.removeItem(PRIMARY_TOKEN_KEY);
  window.localStorage.removeItem(SECONDARY_TOKEN_KEY);
}

export function notifyAuthSessionChanged(): void {
  if (typeof window === "undefined") return;
  window.dispatchEvent(new Event(AUTH_SESSION_CHANGED_EVENT));
}

export function getAuthToken(): string | null {
  if (isDesktopShell()) return memoryToken;
  if (typeof window === "undefined") return null;
  return readLocalToken();
}

/**
 * Reads the keychain once at start-up and moves a token left in local
 * storage by an older desktop version into it. A failing command rejects
 * before the local keys are removed, so the move can be tried again later.
 */
export async function restoreSecureSession(): Promise<void> {
  if (!isDesktopShell()) return;
  memoryToken = asToken(await keychain.readAuthToken());

  const legacy = readLocalToken();
  if (memoryToken === null && isMigratableLegacyToken(legacy)) {
    await keychain.storeAuthToken(legacy);
    memoryToken = legacy;
  }
  clearLocalAuthTokens();
}

let restoring: Promise<void> | null = null;

/**
 * Starts the start-up keychain read once and hands every caller the same promise, so the entry
 * can start it before anything else runs and the first render waits for that same read.
 */
export function startSecureSessionRestore(): Promise<void> {
  restoring ??= restoreSecureSession();
  return restoring;
}

export async function storeAuthToken(token: string): Promise<void> {
  if (isDesktopShell()) {
    await keychain.storeAuthToken(token);
    memoryToken = token;
    clearLocalAuthTokens();
  } else {
    window.localStorage.setItem(PRIMARY_TOKEN_KEY, token);
    window.localStorage.setItem(SECONDARY_TOKEN_KEY, token);
  }
  notifyAuthSessionChanged();
}

/**
 * Forgets the token everywhere. The page counts as signed out before the
 * keychain answers; a storage failure does not stop the sign-out event or
 * the keychain removal, but is still reported to the caller.
 */
export async function clearAuthSession(): Promise<void> {
  memoryToken = null;
  let storageError: unknown = null;
  try {
    clearLocalAuthTokens();
  } catch (error) {
    storageError = error;
  }
  notifyAuthSessionChanged();
  if (isDesktopShell()) await keychain.clearAuthToken();
  if (storageError !== null) throw storageError;
}
