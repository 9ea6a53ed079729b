import { getReleaseBaseUrl } from "@/config/buildSettings";
import { ReleaseManifestError, validateReleaseManifest, type ReleaseManifest } from "./releaseManifest";

export const RELEASE_MANIFEST_TIMEOUT_MS = 10_000;

/** A manifest reply that was not OK; the page shows its own text for it. */
export class ReleaseFetchError extends Error {
  readonly status: number;

  constructor(status: number) {
    super(`Release manifest request failed with status ${status}`);
    this.name = "ReleaseFetchError";
    this.status = status;
  }
}

export interface FetchLatestReleaseOptions {
  baseUrl?: string;
  timeoutMs?: number;
  fetcher?: typeof fetch;
}

/**
 * Fetches `latest.json` from the release host and validates it against the same base. Plain
 * fetch rather than the service client: the release host is not the API and needs no sign-in.
 */
export async function fetchLatestRelease({
  baseUrl = getReleaseBaseUrl(),
  timeoutMs = RELEASE_MANIFEST_TIMEOUT_MS,
  fetcher = fetch,
}: FetchLatestReleaseOptions = {}): Promise<ReleaseManifest> {
  const address = `${baseUrl.replace(/\/$/, "")}/latest.json`;
  const reply = await fetcher(address, { signal: AbortSignal.timeout(timeoutMs), cache: "no-store" });
  if (!reply.ok) throw new ReleaseFetchError(reply.status);
  let body: unknown;
  try {
    body = await reply.json();
  } catch {
    // A body that is not JSON is as unusable as one with the wrong fields.
    throw new ReleaseManifestError("invalidManifest");
  }
  return validateReleaseManifest(body, baseUrl);
}
