/**
 * Addresses of the service and the sites around it, fixed when the front end
 * is built (Vite `VITE_*` settings).
 */

export interface EndpointConfig {
  /** REST, event streams, sockets and the sign-in pages. */
  readonly API_BASE_URL: string;
  /** Release files, downloads and media. */
  readonly STATIC_BASE_URL: string;
  /** The web app (phone-sync links open here). */
  readonly APP_BASE_URL: string;
  /** The marketing site. */
  readonly WWW_BASE_URL: string;
}

export type BuildEnv = Partial<Record<string, string | boolean | undefined>>;

export const DEFAULT_API_BASE_URL = "http://127.0.0.1:8002";
export const DEFAULT_APP_BASE_URL = "http://127.0.0.1:4173";

/** Trims blanks and trailing slashes so callers can append "/path" safely. */
export function normalizeBaseUrl(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const trimmed = value.trim().replace(/\/+$/, "");
  return trimmed === "" ? null : trimmed;
}

export function resolveEndpointConfig(env: BuildEnv): EndpointConfig {
  const api = normalizeBaseUrl(env.VITE_API_BASE_URL) ?? DEFAULT_API_BASE_URL;
  const app = normalizeBaseUrl(env.VITE_APP_BASE_URL) ?? DEFAULT_APP_BASE_URL;
  return Object.freeze({
    API_BASE_URL: api,
    STATIC_BASE_URL: normalizeBaseUrl(env.VITE_STATIC_BASE_URL) ?? api,
    APP_BASE_URL: app,
    // No separate marketing site runs locally; the web app stands in for it.
    WWW_BASE_URL: normalizeBaseUrl(env.VITE_WWW_BASE_URL) ?? app,
  });
}

const buildConfig = resolveEndpointConfig(import.meta.env as BuildEnv);

export function getEndpointConfig(): EndpointConfig {
  return buildConfig;
}

/** The product site's download page (named by the download guide and the update dialog's fallbacks). */
export function getDesktopDownloadPageUrl(siteBaseUrl: string = getEndpointConfig().WWW_BASE_URL): string {
  return `${siteBaseUrl.replace(/\/$/, "")}/download/`;
}
