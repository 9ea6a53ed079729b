import { randomBytes } from "node:crypto";
import type { ServiceModule } from "../services.js";
import type { Db } from "../db/index.js";
import { notFound } from "../http/errors.js";
import { getUser, type UserRow } from "../auth/users.js";
import { loadGrowthTiers, memberStanding, type GrowthTier } from "./memberGrowth.js";

/** What an invitation link may carry: safe in an address and a request body as it stands. */
export const REFERRAL_CODE_PATTERN = /^[A-Za-z0-9_-]{1,64}$/;

/** Sign-up rewards are paid for this many invited friends; later friends still earn commission. */
export const REWARDED_INVITES = 20;

const DEFAULT_FRIEND_REWARD = 10;
const DEFAULT_COMMISSION_PERCENT = 10;
const CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
const CODE_LENGTH = 10;

export const isReferralCode = (value: unknown): value is string =>
  typeof value === "string" && REFERRAL_CODE_PATTERN.test(value);

let catalogueTiers: GrowthTier[] | null = null;
const tiers = () => (catalogueTiers ??= loadGrowthTiers());

function tierOf(user: UserRow): GrowthTier {
  return memberStanding(tiers(), user.cumulative_amount_cents).current_tier;
}

/** The tier's referral rate in percent; the first tier never pays less than the base rate. */
export function commissionRatePercent(tier: GrowthTier): number {
  const raw = tier.commission_rate_percent;
  const rate = typeof raw === "number" && Number.isFinite(raw) && raw >= 0 ? raw : DEFAULT_COMMISSION_PERCENT;
  return tier.level === 1 ? Math.max(DEFAULT_COMMISSION_PERCENT, rate) : rate;
}

function friendReward(tier: GrowthTier): number {
  const raw = tier.friend_point_reward;
  return typeof raw === "number" && Number.isInteger(raw) && raw >= 0 ? raw : DEFAULT_FRIEND_REWARD;
}

function randomCode(): string {
  const bytes = randomBytes(CODE_LENGTH);
  let code = "";
  // 256 is not a multiple of the alphabet's size; the slight bias is harmless for an invitation code.
  for (const byte of bytes) code += CODE_ALPHABET[byte % CODE_ALPHABET.length];
  return code;
}

/**
 * The user's own referral code, made on first request. It is random rather than derived from the
 * id, so a link neither reveals the account nor can be guessed from a neighbour's.
 */
export function ensureReferralCode(db: Db, userId: number): string {
  for (let attempt = 0; attempt < 8; attempt++) {
    const existing = db.prepare("SELECT referral_code FROM users WHERE id = ?").get(userId) as
      | { referral_code: string | null }
      | undefined;
    if (!existing) throw notFound("User not found");
    if (existing.referral_code) return existing.referral_code;
    try {
      db.prepare("UPDATE users SET referral_code = ? WHERE id = ? AND referral_code IS NULL").run(randomCode(), userId);
    } catch (error) {
      // Another account drew the same code: draw again.
      if (!(error instanceof Error && /UNIQUE/.test(error.message))) throw error;
    }
  }
  throw new Error("could not allocate a referral code");
}

export interface InviteOutcome {
  inviterId: number;
  /** Credits given to each side; 0 once the inviter's rewarded invitations are used up. */
  rewardPoints: number;
}

/**
 * Links a newly created account to the owner of `code` and credits both sides. Anything that is
 * not a known code of another account is ignored: a bad invitation never blocks a sign-up.
 */
export function applyInviter(db: Db, inviteeId: number, code: string): InviteOutcome | null {
  if (!isReferralCode(code)) return null;
  return db.transaction((): InviteOutcome | null => {
    const inviter = db.prepare("SELECT * FROM users WHERE referral_code = ?").get(code) as UserRow | undefined;
    const invitee = getUser(db, inviteeId);
    if (!inviter || !invitee || inviter.id === invitee.id || invitee.invited_by !== null) return null;
    const reward = inviter.invite_count < REWARDED_INVITES ? friendReward(tierOf(inviter)) : 0;
    db.prepare("UPDATE users SET invited_by = ?, remain_points = remain_points + ? WHERE id = ?").run(
      inviter.id,
      reward,
      invitee.id,
    );
    // One credit is one minute of balance; the reward time is kept in seconds.
    db.prepare(
      `UPDATE users SET invite_count = invite_count + 1, remain_points = remain_points + ?,
         total_reward_time = total_reward_time + ? WHERE id = ?`,
    ).run(reward, reward * 60, inviter.id);
    return { inviterId: inviter.id, rewardPoints: reward };
  })();
}

export interface CommissionRecord {
  inviterId: number;
  inviteeId: number;
  purchaseCents: number;
  ratePercent: number;
  amountCents: number;
}

/**
 * Records the inviter's commission on a purchase of `purchaseCents` by `inviteeId`, at the
 * inviter's tier rate at this moment. Only the friend's first paid purchase earns one (the
 * table holds one row per friend), so calling this for every paid purchase is correct.
 * Returns what was recorded, or null when nothing is owed. Runs inside the caller's
 * transaction when there is one.
 */
export function recordReferralCommission(
  db: Db,
  { inviteeId, purchaseCents, now, source = "" }: { inviteeId: number; purchaseCents: number; now: number; source?: string },
): CommissionRecord | null {
  if (!Number.isSafeInteger(purchaseCents) || purchaseCents <= 0) return null;
  const invitee = getUser(db, inviteeId);
  if (!invitee || invitee.invited_by === null) return null;
  const inviter = getUser(db, invitee.invited_by);
  if (!inviter) return null;
  const ratePercent = commissionRatePercent(tierOf(inviter));
  const amountCents = Math.round((purchaseCents * ratePercent) / 100);
  const inserted = db
    .prepare(
      `INSERT OR IGNORE INTO referral_commissions
         (inviter_id, invitee_id, purchase_cents, rate_percent, amount_cents, source, created_at)
       VALUES (?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(inviter.id, invitee.id, purchaseCents, ratePercent, amountCents, source, now);
  if (inserted.changes === 0) return null;
  return { inviterId: inviter.id, inviteeId: invitee.id, purchaseCents, ratePercent, amountCents };
}

/** How a friend appears in the inviter's wallet: enough to recognise, not their whole address. */
export function maskInvitee(user: Pick<UserRow, "email" | "user_name">): string {
  const source = user.email ?? user.user_name;
  const at = source.lastIndexOf("@");
  const local = at >= 0 ? source.slice(0, at) : source;
  const domain = at >= 0 ? source.slice(at) : "";
  const shown = [...local].slice(0, local.length > 2 ? 2 : 1).join("");
  return `${shown}***${domain}`;
}

interface CommissionRow {
  amount_cents: number;
  status: "pending" | "paid";
  created_at: number;
  email: string | null;
  user_name: string;
}

export const referralModule: ServiceModule = {
  name: "referral",
  register({ router, services }) {
    const { db } = services;

    router.get("/user/referral_code", ({ user }) => ({ code: ensureReferralCode(db, user.id) }));

    router.get("/user/overseas_commissions", ({ user }) => {
      const rows = db
        .prepare(
          `SELECT c.amount_cents, c.status, c.created_at, u.email, u.user_name
             FROM referral_commissions c LEFT JOIN users u ON u.id = c.invitee_id
            WHERE c.inviter_id = ? ORDER BY c.created_at DESC, c.id DESC`,
        )
        .all(user.id) as CommissionRow[];
      const sum = (status: CommissionRow["status"]) =>
        rows.filter((r) => r.status === status).reduce((total, r) => total + r.amount_cents, 0);
      return {
        currency: "usd",
        pending_cents: sum("pending"),
        paid_cents: sum("paid"),
        records: rows.map((r) => ({
          amount_cents: r.amount_cents,
          invitee: maskInvitee(r),
          created_at: r.created_at,
        })),
      };
    });
  },
};

/** Test mode: a commission without a checkout, and paying out what is pending. */
export const referralTestControlModule: ServiceModule = {
  name: "referral-test-control",
  testModeOnly: true,
  register({ router, services }) {
    const { db, clock } = services;
    router.publicPost("/__test/referral_commission", async (ctx) => {
      const body = await ctx.body();
      const inviteeId = body.id("invitee_id");
      if (!getUser(db, inviteeId)) throw notFound("User not found");
      const purchaseCents = body.int("purchase_cents", { min: 1 });
      const recorded = recordReferralCommission(db, { inviteeId, purchaseCents, now: clock.nowSeconds(), source: "test" });
      return { recorded };
    });
    router.publicPost("/__test/referral_payout", async (ctx) => {
      const body = await ctx.body();
      const userId = body.id("user_id");
      const paid = db
        .prepare("UPDATE referral_commissions SET status = 'paid' WHERE inviter_id = ? AND status = 'pending'")
        .run(userId);
      return { paid_count: paid.changes };
    });
  },
};
