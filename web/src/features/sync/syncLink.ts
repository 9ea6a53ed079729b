/** The viewer link of a record: the web app's sync page with a fresh short token. */
import { apiRequest } from "@/api/client";
import { getEndpointConfig } from "@/config/endpoints";
import type { ShortTokenParams, ShortTokenReply } from "@/api/types";

export interface SyncUrlInput {
  recordId: string | number;
  shortToken: string;
  configuredAppBaseUrl: string;
  runtimeOrigin?: string | null;
  isDevelopment?: boolean;
}

export function isHttpUrl(value: unknown): value is string {
  if (typeof value !== "string" || value === "") return false;
  try {
    const { protocol } = new URL(value);
    return protocol === "http:" || protocol === "https:";
  } catch {
    return false;
  }
}

/**
 * "<base>/sync/<record id>?token=<token>". The page's own origin stands in for the configured base
 * only in development and only when it is a web address (not the desktop's own scheme).
 */
export function buildSyncUrl({ recordId, shortToken, configuredAppBaseUrl, runtimeOrigin, isDevelopment = false }: SyncUrlInput): string {
  const base = isDevelopment && isHttpUrl(runtimeOrigin) ? runtimeOrigin : configuredAppBaseUrl;
  const url = new URL(`/sync/${encodeURIComponent(String(recordId))}`, base);
  url.searchParams.set("token", shortToken);
  return url.toString();
}

/** Always on the configured web-app base, which a phone can open. */
export function buildSyncLink(recordId: string | number, shortToken: string): string {
  return buildSyncUrl({
    recordId,
    shortToken,
    configuredAppBaseUrl: getEndpointConfig().APP_BASE_URL,
    runtimeOrigin: typeof window === "undefined" ? null : window.location.origin,
    isDevelopment: false,
  });
}

/** The token parameters of a viewer link: it opens this record, as a viewer only. */
export function viewerTokenParams(recordId: string | number): ShortTokenParams {
  return { record_id: recordId, role: "viewer" };
}

// GET /login/generate_short_token
export async function fetchSyncLink(recordId: string | number): Promise<string> {
  const reply = await apiRequest<ShortTokenReply>({ method: "GET", url: "/login/generate_short_token", params: viewerTokenParams(recordId) });
  const token = reply.data?.short_token;
  if (typeof token !== "string" || token === "") throw new Error("Missing short token");
  return buildSyncLink(recordId, token);
}
