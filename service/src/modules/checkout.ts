import { randomBytes } from "node:crypto";
import type { ServiceModule } from "../services.js";
import type { Db } from "../db/index.js";
import { badRequest, notFound } from "../http/errors.js";
import { serviceBaseUrl } from "../http/baseUrl.js";
import { isAllowedOrigin } from "../http/cors.js";
import { creditPayment, loadPricingPlans, type PricingPlan } from "../domain/payments.js";
import { messagePage, payPage, sendCheckoutHtml } from "./checkoutPages.js";

/** How long a checkout page can be paid after it was opened; the payment provider's own limit is a day. */
export const CHECKOUT_TTL_SECONDS = 24 * 3600;

/** "open": waiting on the hosted page; the others are final except "processing". */
export const CHECKOUT_STATUSES = ["open", "processing", "paid", "abandoned", "expired", "failed"] as const;
export type CheckoutStatus = (typeof CHECKOUT_STATUSES)[number];

interface CheckoutRow {
  id: string;
  user_id: number;
  product: string;
  amount_cents: number;
  status: CheckoutStatus;
  return_origin: string | null;
  created_at: number;
  completed_at: number | null;
}

const CHECKOUT_ID = /^cs_[A-Za-z0-9_-]{32}$/;

function getCheckout(db: Db, id: string): CheckoutRow | undefined {
  if (!CHECKOUT_ID.test(id)) return undefined;
  return db.prepare("SELECT * FROM checkouts WHERE id = ?").get(id) as CheckoutRow | undefined;
}

/** An unpaid checkout past its limit reads as expired, and is stored so from then on. */
function currentStatus(db: Db, row: CheckoutRow, now: number): CheckoutStatus {
  if ((row.status === "open" || row.status === "processing") && now - row.created_at >= CHECKOUT_TTL_SECONDS) {
    db.prepare("UPDATE checkouts SET status = 'expired', completed_at = ? WHERE id = ? AND status = ?").run(now, row.id, row.status);
    return "expired";
  }
  return row.status;
}

function describe(plan: PricingPlan): { title: string; detail: string } {
  const title = plan.id.charAt(0).toUpperCase() + plan.id.slice(1);
  if (plan.type === "time") return { title: `${title} credit pack`, detail: `${plan.credits} credits` };
  return { title: `${title} Pro pass`, detail: `${plan.hours} hours of Pro` };
}

function dollars(cents: number): string {
  return `$${(cents / 100).toFixed(cents % 100 === 0 ? 0 : 2)}`;
}

/**
 * Stands in for the payment provider: a checkout is created for a signed-in user, paid or cancelled
 * on a page this service serves (opened in the system browser or a new tab), and its state read back.
 */
export const checkoutModule: ServiceModule = {
  name: "checkout",
  register({ router, services }) {
    const { db, clock, config } = services;
    const plans = loadPricingPlans();

    router.post("/stripe/checkout", async (ctx) => {
      const body = await ctx.body();
      const product = body.string("product", { trim: true, nonBlank: true, maxLength: 64 });
      const plan = plans.get(product);
      if (!plan) throw badRequest("Unknown product");
      // Web pages come back to the origin that asked; the desktop has no address a browser could open.
      const origin = ctx.req.headers.origin;
      const returnOrigin =
        isAllowedOrigin(config.allowedOrigins, origin) && /^https?:\/\//.test(origin!) ? origin! : null;
      const id = `cs_${randomBytes(24).toString("base64url")}`;
      db.prepare(
        "INSERT INTO checkouts (id, user_id, product, amount_cents, status, return_origin, created_at) VALUES (?, ?, ?, ?, 'open', ?, ?)",
      ).run(id, ctx.user.id, plan.id, plan.amount_cents, returnOrigin, clock.nowSeconds());
      return { checkout_id: id, url: `${serviceBaseUrl(ctx.req, config)}/stripe/checkout/${id}/page` };
    });

    router.get("/stripe/checkout/:id", ({ user, params }) => {
      const row = getCheckout(db, params.id!);
      // Another user's checkout answers like a missing one.
      if (!row || row.user_id !== user.id) throw notFound("Checkout not found");
      const status = currentStatus(db, row, clock.nowSeconds());
      return { paid: status === "paid", status };
    });

    // The hosted page needs no sign-in: it opens in a browser that has none. The unguessable id is the key.
    router.publicGet("/stripe/checkout/:id/page", ({ res, params }) => {
      const row = getCheckout(db, params.id!);
      if (!row) return sendCheckoutHtml(res, 404, messagePage("This checkout does not exist.", null));
      const status = currentStatus(db, row, clock.nowSeconds());
      if (status !== "open" && status !== "processing") {
        return sendCheckoutHtml(res, 410, messagePage(finalMessage(status), returnUrl(row, status)));
      }
      const plan = plans.get(row.product)!;
      const { title, detail } = describe(plan);
      const view = { id: row.id, planTitle: title, detail, amountText: dollars(row.amount_cents) };
      sendCheckoutHtml(res, 200, payPage(view), row.return_origin);
    });

    const pay = db.transaction((row: CheckoutRow, now: number): boolean => {
      const changed = db
        .prepare("UPDATE checkouts SET status = 'paid', completed_at = ? WHERE id = ? AND status IN ('open', 'processing')")
        .run(now, row.id);
      if (changed.changes === 0) return false;
      creditPayment(db, row, plans.get(row.product)!, now);
      return true;
    });

    for (const action of ["pay", "cancel"] as const) {
      router.publicPost(`/stripe/checkout/:id/${action}`, ({ res, params }) => {
        const row = getCheckout(db, params.id!);
        if (!row) return sendCheckoutHtml(res, 404, messagePage("This checkout does not exist.", null));
        const now = clock.nowSeconds();
        let status = currentStatus(db, row, now);
        if (status === "open" || status === "processing") {
          if (action === "pay") {
            if (pay(row, now)) status = "paid";
          } else {
            db.prepare("UPDATE checkouts SET status = 'abandoned', completed_at = ? WHERE id = ?").run(now, row.id);
            status = "abandoned";
          }
        }
        const back = returnUrl(row, status);
        if (back && (status === "paid" || status === "abandoned")) {
          res.writeHead(303, { Location: back, "Cache-Control": "no-store" });
          res.end();
          return;
        }
        sendCheckoutHtml(res, status === "paid" || status === "abandoned" ? 200 : 410, messagePage(finalMessage(status), back));
      });
    }
  },
};

function finalMessage(status: CheckoutStatus): string {
  switch (status) {
    case "paid":
      return "Payment complete. Return to Brevanto and refresh your account.";
    case "abandoned":
      return "Checkout cancelled. Nothing was charged.";
    case "expired":
      return "This checkout has expired. Start again in Brevanto.";
    default:
      return "This checkout can no longer be paid. Start again in Brevanto.";
  }
}

function returnUrl(row: CheckoutRow, status: CheckoutStatus): string | null {
  if (!row.return_origin) return null;
  return status === "paid" ? `${row.return_origin}/charge` : `${row.return_origin}/charge?checkout=cancelled`;
}

/** Test mode: puts a checkout into a state the hosted page cannot reach (processing, failed). */
export const checkoutTestControlModule: ServiceModule = {
  name: "checkout-test-control",
  testModeOnly: true,
  register({ router, services }) {
    const { db } = services;
    router.publicPost("/__test/checkout_status", async (ctx) => {
      const body = await ctx.body();
      const id = body.string("checkout_id");
      const status = body.string("status");
      if (!(CHECKOUT_STATUSES as readonly string[]).includes(status) || status === "paid") {
        throw badRequest("status must be open, processing, abandoned, expired or failed");
      }
      if (!getCheckout(db, id)) throw notFound("Checkout not found");
      db.prepare("UPDATE checkouts SET status = ? WHERE id = ?").run(status, id);
      return { checkout_id: id, status };
    });
  },
};
