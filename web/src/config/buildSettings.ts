/** Optional build settings other than the endpoint addresses. */
import { getEndpointConfig, normalizeBaseUrl, type BuildEnv } from "./endpoints";

/**
 * The fixed three-character prefix the service puts in front of every
 * sign-in token. Shared with the service; override with VITE_AUTH_TOKEN_PREFIX.
 */
export const DEFAULT_AUTH_TOKEN_PREFIX = "bvt";

export function resolveAuthTokenPrefix(env: BuildEnv): string {
  const value = env.VITE_AUTH_TOKEN_PREFIX;
  return typeof value === "string" && value.trim() !== "" ? value.trim() : DEFAULT_AUTH_TOKEN_PREFIX;
}

export const AUTH_TOKEN_PREFIX = resolveAuthTokenPrefix(import.meta.env as BuildEnv);

/** Where release manifests and packages live: by default "/releases" on the static host. */
export function getReleaseBaseUrl(): string {
  return (
    normalizeBaseUrl(import.meta.env.VITE_RELEASE_BASE_URL) ??
    `${getEndpointConfig().STATIC_BASE_URL}/releases`
  );
}

/** The captcha site key; without one the browser captcha cannot load. */
export function getCaptchaSiteKey(): string | null {
  const value = import.meta.env.VITE_TURNSTILE_SITE_KEY;
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

/** The tutorial video: by default the short clip the service serves. */
export function getTutorialVideoUrl(): string {
  const value = import.meta.env.VITE_TUTORIAL_VIDEO_URL;
  return typeof value === "string" && value.trim() !== "" ? value.trim() : `${getEndpointConfig().STATIC_BASE_URL}/static/tutorial.webm`;
}

/** The embeddable player of the video site the tutorial may live on; none by default. */
export function getTutorialPlayerUrl(): string | null {
  return normalizeBaseUrl(import.meta.env.VITE_TUTORIAL_PLAYER_URL) ?? null;
}
