/**
 * Opening a checkout and reading its outcome, without React: the page hook supplies the ports
 * (window, host command, service calls, storage) and shows what these return.
 */
import { isAllowedCheckoutUrl } from "./checkoutAddress";
import { CHECKOUT_UNAVAILABLE, type CheckoutState, type CreatedCheckout } from "./checkoutService";
import type { CheckoutPlanType, PendingCheckout, UserSnapshot } from "./pendingCheckout";

export const POPUP_BLOCKED = "Please allow popups to open checkout.";

export interface CheckoutWindow {
  opener: unknown;
  location: { href: string };
  close(): void;
}

export interface CheckoutPorts {
  /** Inside the desktop host the system browser opens the page; the page opens no window itself. */
  isDesktop: boolean;
  apiBaseUrl: string;
  openBlankWindow(): CheckoutWindow | null;
  openExternal(url: string): Promise<void>;
  createCheckout(product: string): Promise<CreatedCheckout>;
  savePending(record: PendingCheckout): void;
  clearPending(): void;
  now(): number;
}

export interface CheckoutRequest {
  planType: CheckoutPlanType;
  planId: string;
  userId: string | number;
  snapshot: UserSnapshot;
}

export type CheckoutResult =
  | { kind: "opened"; record: PendingCheckout }
  /** `message` is shown as is; without one the page shows its own "could not open" text. */
  | { kind: "failed"; message: string | null; stored: false };

export async function openCheckout(request: CheckoutRequest, ports: CheckoutPorts): Promise<CheckoutResult> {
  let popup: CheckoutWindow | null = null;
  if (!ports.isDesktop) {
    // Opened within the click, before any await, or the browser treats it as an unrequested popup.
    try {
      popup = ports.openBlankWindow();
    } catch {
      popup = null;
    }
    if (!popup) return { kind: "failed", message: POPUP_BLOCKED, stored: false };
    // The blank page shares this origin; cut its way back before it is pointed anywhere.
    try {
      popup.opener = null;
    } catch {
      /* some browsers make it read-only; noopener was asked for already */
    }
  }
  try {
    const created = await ports.createCheckout(request.planId);
    const record: PendingCheckout = {
      checkoutID: created.checkoutId,
      planName: request.planId,
      planType: request.planType,
      startedAt: ports.now(),
      userID: request.userId,
      userSnapshot: request.snapshot,
    };
    ports.savePending(record);
    if (ports.isDesktop) {
      await ports.openExternal(created.url);
    } else {
      // The blank window runs with this origin, so a script address there would run as the app.
      if (!isAllowedCheckoutUrl(created.url, ports.apiBaseUrl)) throw new Error(CHECKOUT_UNAVAILABLE);
      popup!.location.href = created.url;
    }
    return { kind: "opened", record };
  } catch (error) {
    try {
      popup?.close();
    } catch {
      /* already gone */
    }
    ports.clearPending();
    console.error("Failed to open Stripe checkout:", error);
    return { kind: "failed", message: error instanceof Error ? error.message : null, stored: false };
  }
}

export type CheckoutOutcome = "paid" | "ended" | "processing" | "pending";

const ENDED_STATUSES = new Set(["expired", "failed", "abandoned"]);

export function checkoutOutcome(state: CheckoutState): CheckoutOutcome {
  if (state.paid) return "paid";
  if (ENDED_STATUSES.has(state.status)) return "ended";
  return state.status === "processing" ? "processing" : "pending";
}
