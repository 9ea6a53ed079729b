import type { Db } from "../db/index.js";

export interface UserRow {
  id: number;
  email: string | null;
  user_name: string;
  full_name: string;
  remain_points: number;
  membership_expires_at: number | null;
  invite_count: number;
  total_reward_time: number;
  created_at: number;
  /** Eligible purchases so far, in US cents; decides the member tier. */
  cumulative_amount_cents: number;
  coupon_available_count: number;
  /** Handed out on first request; what invitation links carry instead of the user id. */
  referral_code: string | null;
  /** The account whose invitation this one signed up through. */
  invited_by: number | null;
}

export interface NewUser {
  email?: string | null;
  user_name?: string;
  full_name?: string;
  remain_points?: number;
  membership_expires_at?: number | null;
  invite_count?: number;
  total_reward_time?: number;
}

export function createUser(db: Db, fields: NewUser, now: number, defaultPoints: number): UserRow {
  const email = fields.email ?? null;
  const name = fields.user_name ?? (email ? email.split("@")[0]! : "");
  const info = db
    .prepare(
      `INSERT INTO users (email, user_name, full_name, remain_points, membership_expires_at, invite_count, total_reward_time, created_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(
      email,
      name,
      fields.full_name ?? name,
      fields.remain_points ?? defaultPoints,
      fields.membership_expires_at ?? null,
      fields.invite_count ?? 0,
      fields.total_reward_time ?? 0,
      now,
    );
  return getUser(db, Number(info.lastInsertRowid))!;
}

export function getUser(db: Db, id: number): UserRow | undefined {
  return db.prepare("SELECT * FROM users WHERE id = ?").get(id) as UserRow | undefined;
}

export function isMember(user: UserRow, now: number): boolean {
  return user.membership_expires_at !== null && user.membership_expires_at > now;
}

/** The account as the client reads it from /user/info. */
export function publicUser(user: UserRow, now: number) {
  return {
    user_id: user.id,
    user_name: user.user_name,
    full_name: user.full_name,
    email: user.email ?? "",
    is_member: isMember(user, now),
    membership_expired_at:
      user.membership_expires_at === null ? "" : new Date(user.membership_expires_at * 1000).toISOString(),
    remain_points: user.remain_points,
    coupon_available_count: user.coupon_available_count,
  };
}
