/**
 * The addresses a checkout may be opened at: the payment provider's hosted pages over https, and,
 * in a build pointed at a service on this machine, that service's own stand-in checkout page.
 * Anything else a service answers (another site, a javascript: address) is refused.
 */

const CHECKOUT_HOSTS = new Set(["checkout.stripe.com", "buy.stripe.com"]);
const LOOPBACK_HOSTS = new Set(["127.0.0.1", "localhost", "[::1]"]);
const STAND_IN_PATH = /^\/stripe\/checkout\/[A-Za-z0-9_-]+\/page$/;

function parse(url: string): URL | null {
  try {
    return new URL(url);
  } catch {
    return null;
  }
}

export function isAllowedCheckoutUrl(url: string, apiBaseUrl: string): boolean {
  const target = parse(url);
  if (!target || target.username || target.password) return false;
  if (target.protocol === "https:" && target.port === "" && CHECKOUT_HOSTS.has(target.hostname)) return true;
  const api = parse(apiBaseUrl);
  if (!api || !LOOPBACK_HOSTS.has(api.hostname)) return false;
  return target.origin === api.origin && STAND_IN_PATH.test(target.pathname);
}
