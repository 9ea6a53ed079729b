import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { ServiceModule } from "../services.js";
import { notFound } from "../http/errors.js";
import { getUser } from "../auth/users.js";

/** The front end's own catalogue: tiers and thresholds are defined once, for both sides. */
export const PRICING_CATALOG_PATH = resolve(
  dirname(fileURLToPath(import.meta.url)),
  "../../../web/src/features/pricing/pricing.json",
);

/** A tier as the catalogue holds it; the service only needs these fields and passes the rest on. */
export interface GrowthTier {
  id: string;
  level: number;
  min_amount_cents: number;
  [field: string]: unknown;
}

/**
 * The catalogue's tiers, lowest threshold first. A file the service cannot rank tiers from stops
 * the start: answering with a made-up tier would be worse than not answering.
 */
export function loadGrowthTiers(path = PRICING_CATALOG_PATH): GrowthTier[] {
  const doc = JSON.parse(readFileSync(path, "utf8")) as { currency?: unknown; growth_tiers?: unknown };
  const tiers = doc.growth_tiers;
  const usable =
    doc.currency === "usd" &&
    Array.isArray(tiers) &&
    tiers.length > 0 &&
    tiers.every(
      (t) =>
        typeof t?.id === "string" &&
        Number.isInteger(t.level) &&
        Number.isInteger(t.min_amount_cents) &&
        t.min_amount_cents >= 0,
    );
  if (!usable) throw new Error(`${path}: growth_tiers must list tiers with id, level and min_amount_cents, in usd`);
  return [...(tiers as GrowthTier[])].sort((a, b) => a.min_amount_cents - b.min_amount_cents || a.level - b.level);
}

/** The standing a user with this cumulative amount has, in the reply form the client reads. */
export function memberStanding(tiers: readonly GrowthTier[], cumulativeAmountCents: number) {
  const amount = Math.max(0, cumulativeAmountCents);
  let current = tiers[0]!;
  for (const tier of tiers) if (tier.min_amount_cents <= amount) current = tier;
  const next = tiers.find((tier) => tier.min_amount_cents > amount) ?? null;
  // Progress within the current step, rounded down so a user is never shown 100 % short of a tier.
  const progress = next
    ? Math.floor(((amount - current.min_amount_cents) * 100) / (next.min_amount_cents - current.min_amount_cents))
    : 100;
  return {
    currency: "usd",
    tiers,
    current_tier: current,
    next_tier: next,
    progress_percent: Math.min(100, Math.max(0, progress)),
    cumulative_amount_cents: amount,
  };
}

export const memberGrowthModule: ServiceModule = {
  name: "member-growth",
  register({ router }) {
    const tiers = loadGrowthTiers();
    router.get("/user/member_growth", ({ user }) => memberStanding(tiers, user.cumulative_amount_cents));
  },
};

/** Test mode: sets a standing directly, without the purchases that would otherwise build it up. */
export const memberGrowthTestControlModule: ServiceModule = {
  name: "member-growth-test-control",
  testModeOnly: true,
  register({ router, services }) {
    const { db } = services;
    router.publicPost("/__test/user_standing", async (ctx) => {
      const body = await ctx.body();
      const userId = body.id("user_id");
      if (!getUser(db, userId)) throw notFound("User not found");
      const amount = body.optionalInt("cumulative_amount_cents", { min: 0 });
      const coupons = body.optionalInt("coupon_available_count", { min: 0 });
      if (amount !== undefined) db.prepare("UPDATE users SET cumulative_amount_cents = ? WHERE id = ?").run(amount, userId);
      if (coupons !== undefined) db.prepare("UPDATE users SET coupon_available_count = ? WHERE id = ?").run(coupons, userId);
      const user = getUser(db, userId)!;
      return {
        user_id: user.id,
        cumulative_amount_cents: user.cumulative_amount_cents,
        coupon_available_count: user.coupon_available_count,
      };
    });
  },
};
