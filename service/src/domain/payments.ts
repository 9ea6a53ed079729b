import { readFileSync } from "node:fs";
import type { Db } from "../db/index.js";
import { getUser } from "../auth/users.js";
import { PRICING_CATALOG_PATH } from "../modules/memberGrowth.js";
import { recordReferralCommission } from "../modules/referral.js";

/** A purchasable plan as the front end's catalogue defines it. */
export interface PricingPlan {
  id: string;
  type: "time" | "membership";
  amount_cents: number;
  credits?: number;
  hours?: number;
}

/** The catalogue's plans by id; a plan the service could not credit stops the start. */
export function loadPricingPlans(path = PRICING_CATALOG_PATH): Map<string, PricingPlan> {
  const doc = JSON.parse(readFileSync(path, "utf8")) as { plans?: unknown };
  if (!Array.isArray(doc.plans)) throw new Error(`${path}: plans must be a list`);
  const plans = new Map<string, PricingPlan>();
  for (const plan of doc.plans as PricingPlan[]) {
    const usable =
      typeof plan?.id === "string" &&
      Number.isInteger(plan.amount_cents) &&
      plan.amount_cents > 0 &&
      ((plan.type === "time" && Number.isInteger(plan.credits) && plan.credits! > 0) ||
        (plan.type === "membership" && Number.isInteger(plan.hours) && plan.hours! > 0));
    if (!usable) throw new Error(`${path}: plan ${String(plan?.id)} has no price or nothing to credit`);
    plans.set(plan.id, plan);
  }
  return plans;
}

export interface PaidCheckout {
  id: string;
  user_id: number;
  amount_cents: number;
}

/**
 * What a paid checkout gives: the plan's credits or membership time, the amount towards the
 * member tier, and on the buyer's first purchase the inviter's commission (at the inviter's tier rate). Runs inside the
 * caller's transaction together with the status change, so a payment is credited once or not at all.
 */
export function creditPayment(db: Db, checkout: PaidCheckout, plan: PricingPlan, now: number): void {
  const user = getUser(db, checkout.user_id);
  if (!user) return;
  if (plan.type === "time") {
    db.prepare("UPDATE users SET remain_points = remain_points + ? WHERE id = ?").run(plan.credits!, user.id);
  } else {
    // Time bought on top of a running membership extends it; an ended one starts again from now.
    const base = Math.max(now, user.membership_expires_at ?? 0);
    db.prepare("UPDATE users SET membership_expires_at = ? WHERE id = ?").run(base + plan.hours! * 3600, user.id);
  }
  db.prepare("UPDATE users SET cumulative_amount_cents = cumulative_amount_cents + ? WHERE id = ?").run(
    checkout.amount_cents,
    user.id,
  );
  // Only the friend's first paid purchase earns a commission.
  const earlier = db
    .prepare("SELECT 1 FROM checkouts WHERE user_id = ? AND status = 'paid' AND id <> ? LIMIT 1")
    .get(user.id, checkout.id);
  if (!earlier) recordReferralCommission(db, { inviteeId: user.id, purchaseCents: checkout.amount_cents, now, source: "checkout" });
}
