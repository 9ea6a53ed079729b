import { getEndpointConfig } from "@/config";
import { isDesktopShell } from "@/platform/host";

/** Where the host serves the bundled front end. */
export const LOCAL_APP_ROOT = "brevanto://localhost/";

const LOOPBACK_HOSTS = new Set(["localhost", "127.0.0.1"]);

function parse(address: string): URL | null {
  try {
    return new URL(address);
  } catch {
    return null;
  }
}

function isWebProtocol(url: URL): boolean {
  return url.protocol === "http:" || url.protocol === "https:";
}

/**
 * Whether `origin` is one of the service's own web sites. Loopback addresses carry
 * many servers, so there the port must match too; a named host also covers its
 * subdomains.
 */
function isServiceWebOrigin(url: URL, webBases: readonly string[]): boolean {
  return webBases.some((base) => {
    const site = parse(base);
    if (!site || !isWebProtocol(site)) return false;
    if (LOOPBACK_HOSTS.has(site.hostname)) return url.host === site.host;
    return url.hostname === site.hostname || url.hostname.endsWith(`.${site.hostname}`);
  });
}

/**
 * Inside the host the window must only ever show the bundled front end: the bridge would
 * otherwise be offered to a remote page. Hosts are compared after parsing, so a name that
 * merely contains "localhost" is still remote. Origins that are not http(s) (the host's
 * own scheme) and a local development server pass.
 */
export function shouldLeaveOrigin(origin: string, webBases: readonly string[]): boolean {
  const url = parse(origin);
  if (!url || !isWebProtocol(url)) return false;
  if (isServiceWebOrigin(url, webBases)) return true;
  return !LOOPBACK_HOSTS.has(url.hostname);
}

export function guardDesktopOrigin(): boolean {
  if (!isDesktopShell()) return false;
  const origin = window.location.origin;
  const { APP_BASE_URL, WWW_BASE_URL } = getEndpointConfig();
  if (!shouldLeaveOrigin(origin, [APP_BASE_URL, WWW_BASE_URL])) return false;
  console.warn(`Unexpected page origin in the desktop host: ${origin}; loading the bundled app instead.`);
  window.location.replace(LOCAL_APP_ROOT);
  return true;
}
