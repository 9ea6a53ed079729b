import type { Db } from "../db/index.js";
import type { GrowthTier } from "../modules/memberGrowth.js";

/**
 * The inviter's share of a friend's first purchase, in US cents at the inviter's tier rate as it
 * stands when the friend pays. The row starts pending; the wallet shows it until it is paid out.
 */
export function recordFirstPurchaseCommission(
  db: Db,
  inviteeId: number,
  amountCents: number,
  now: number,
  tierFor: (cumulativeAmountCents: number) => GrowthTier,
): void {
  // TEMP until the referral schema is merged in: no inviter column means nobody was invited.
  const columns = db.prepare("PRAGMA table_info(users)").all() as { name: string }[];
  if (!columns.some((c) => c.name === "inviter_id")) return;
  const invitee = db.prepare("SELECT inviter_id FROM users WHERE id = ?").get(inviteeId) as { inviter_id: number | null } | undefined;
  if (!invitee?.inviter_id) return;
  const inviter = db.prepare("SELECT id, cumulative_amount_cents FROM users WHERE id = ?").get(invitee.inviter_id) as
    | { id: number; cumulative_amount_cents: number }
    | undefined;
  if (!inviter) return;
  const rate = Number(tierFor(inviter.cumulative_amount_cents).commission_rate_percent);
  if (!Number.isFinite(rate) || rate <= 0) return;
  const commission = Math.round((amountCents * rate) / 100);
  db.prepare(
    "INSERT INTO commissions (inviter_id, invitee_id, amount_cents, status, created_at) VALUES (?, ?, ?, 'pending', ?)",
  ).run(inviter.id, inviteeId, commission, now);
}
