import type { ServiceModule } from "../services.js";
import { badRequest } from "../http/errors.js";
import { getUser, publicUser } from "../auth/users.js";

interface RechargeCodeRow {
  code: string;
  points: number;
  member_days: number;
  max_uses: number;
  used_count: number;
  expires_at: number | null;
}

export const userModule: ServiceModule = {
  name: "user",
  register({ router, services }) {
    const { db, clock } = services;

    router.get("/user/info", ({ user }) => publicUser(user, clock.nowSeconds()));

    router.get("/user/reward_info", ({ user }) => ({
      invite_count: user.invite_count,
      total_reward_time: user.total_reward_time,
    }));

    const redeem = db.transaction((userId: number, code: string, now: number) => {
      const row = db.prepare("SELECT * FROM recharge_codes WHERE code = ?").get(code) as RechargeCodeRow | undefined;
      if (!row || (row.expires_at !== null && row.expires_at <= now)) throw badRequest("Invalid recharge code");
      const already = db.prepare("SELECT 1 FROM recharge_redemptions WHERE code = ? AND user_id = ?").get(code, userId);
      if (already) throw badRequest("You have already used this recharge code");
      // The guard in the UPDATE keeps two concurrent redemptions from both taking the last use.
      const taken = db
        .prepare("UPDATE recharge_codes SET used_count = used_count + 1 WHERE code = ? AND used_count < max_uses")
        .run(code);
      if (taken.changes === 0) throw badRequest("This recharge code has already been used");
      db.prepare("INSERT INTO recharge_redemptions (code, user_id, redeemed_at) VALUES (?, ?, ?)").run(code, userId, now);
      const user = getUser(db, userId)!;
      const memberBase = Math.max(now, user.membership_expires_at ?? 0);
      db.prepare("UPDATE users SET remain_points = remain_points + ?, membership_expires_at = ? WHERE id = ?").run(
        row.points,
        row.member_days > 0 ? memberBase + row.member_days * 86400 : user.membership_expires_at,
        userId,
      );
      return row;
    });

    router.post("/user/use_recharge_code", async (ctx) => {
      const body = await ctx.body();
      const code = body.string("code", { trim: true, nonBlank: true, maxLength: 64 });
      const now = clock.nowSeconds();
      const row = redeem(ctx.user.id, code, now);
      return {
        points_added: row.points,
        member_days_added: row.member_days,
        ...publicUser(getUser(db, ctx.user.id)!, now),
      };
    });
  },
};
