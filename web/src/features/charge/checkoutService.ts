/**
 * The two checkout calls. They go through fetch with their own time limits rather than the shared
 * client, so a slow payment back end cannot hold the page for the client's longer limit.
 */

export const CHECKOUT_UNAVAILABLE = "Checkout is unavailable.";
export const PAYMENT_NOT_VERIFIED = "Unable to verify payment yet.";
export const CREATE_CHECKOUT_TIMEOUT_MS = 20_000;
export const CHECKOUT_STATUS_TIMEOUT_MS = 10_000;

export interface CheckoutCallOptions {
  apiBaseUrl: string;
  token: string | null;
  fetchImpl?: typeof fetch;
}

export interface CreatedCheckout {
  url: string;
  checkoutId: string;
}

export interface CheckoutState {
  paid: boolean;
  status: string;
}

async function withTimeout<T>(ms: number, run: (signal: AbortSignal) => Promise<T>): Promise<T> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), ms);
  try {
    return await run(controller.signal);
  } finally {
    clearTimeout(timer);
  }
}

async function readJson(response: Response): Promise<Record<string, unknown> | null> {
  try {
    const body: unknown = await response.json();
    return body && typeof body === "object" ? (body as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

// POST /stripe/checkout
export function createCheckout(product: string, options: CheckoutCallOptions): Promise<CreatedCheckout> {
  const run = options.fetchImpl ?? fetch;
  return withTimeout(CREATE_CHECKOUT_TIMEOUT_MS, async (signal) => {
    const response = await run(`${options.apiBaseUrl}/stripe/checkout`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "Jwt-Token": options.token ?? "" },
      body: JSON.stringify({ product }),
      signal,
    });
    const body = await readJson(response);
    if (!response.ok) {
      const message = typeof body?.message === "string" && body.message.trim() !== "" ? body.message : CHECKOUT_UNAVAILABLE;
      throw new Error(message);
    }
    const url = body?.url;
    const checkoutId = body?.checkout_id;
    if (typeof url !== "string" || url === "" || typeof checkoutId !== "string" || checkoutId === "") {
      throw new Error(CHECKOUT_UNAVAILABLE);
    }
    return { url, checkoutId };
  });
}

// GET /stripe/checkout/:id
export function fetchCheckoutState(checkoutId: string, options: CheckoutCallOptions): Promise<CheckoutState> {
  const run = options.fetchImpl ?? fetch;
  return withTimeout(CHECKOUT_STATUS_TIMEOUT_MS, async (signal) => {
    const response = await run(`${options.apiBaseUrl}/stripe/checkout/${encodeURIComponent(checkoutId)}`, {
      headers: { "Jwt-Token": options.token ?? "" },
      signal,
    });
    if (!response.ok) throw new Error(PAYMENT_NOT_VERIFIED);
    const body = await readJson(response);
    return { paid: body?.paid === true, status: typeof body?.status === "string" ? body.status : "" };
  });
}
