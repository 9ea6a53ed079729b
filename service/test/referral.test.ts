import { test, describe, after } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { startService, expectError, type TestService } from "./helpers.js";
import { defaultModules } from "../src/modules/index.js";
import { challengeOf, createAuthModule, DEFAULT_AUTH_LIMITS } from "../src/modules/auth/index.js";
import { maskInvitee, REWARDED_INVITES } from "../src/modules/referral.js";

const CODE = "246810";
const auth = createAuthModule({
  captcha: "off",
  fixedCode: CODE,
  turnstileSecret: null,
  deliverCode: () => {},
  limits: {
    ...DEFAULT_AUTH_LIMITS,
    sendsPerClient: { max: 1000, windowSeconds: 600 },
    verifiesPerClient: { max: 1000, windowSeconds: 300 },
  },
});
const svc: TestService = await startService({}, { modules: [...defaultModules.filter((m) => m.name !== "auth"), auth] });
after(() => svc.close());

let serial = 0;
const freshEmail = () => `friend${++serial}@example.com`;

/** Signs up (or in) through the e-mail code with this inviter; the token and account as /user/info shows it. */
async function signIn(email: string, inviter?: unknown) {
  assert.equal((await svc.post("/auth/email/send", null, { email })).status, 200);
  const reply = await svc.post("/auth/email/verify", null, { email, code: CODE, inviter });
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  const token = reply.body.token as string;
  return { token, info: (await svc.get("/user/info", token)).body };
}

async function inviterWithCode(fields: Record<string, unknown> = {}) {
  const user = await svc.user(fields);
  const reply = await svc.get("/user/referral_code", user.token);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return { ...user, code: reply.body.code as string };
}

async function account(token: string) {
  const reward = (await svc.get("/user/reward_info", token)).body;
  return {
    points: (await svc.get("/user/info", token)).body.remain_points,
    invite_count: reward.invite_count,
    total_reward_time: reward.total_reward_time,
  };
}

describe("referral codes", () => {
  test("each account gets one random code of the link's form, never its id, and only for itself", async () => {
    expectError(await svc.get("/user/referral_code", null), 401, 1107);
    const a = await inviterWithCode();
    const b = await inviterWithCode();
    assert.match(a.code, /^[A-Za-z0-9_-]{1,64}$/);
    assert.notEqual(a.code, String(a.id));
    assert.notEqual(a.code, b.code);
    assert.equal((await svc.get("/user/referral_code", a.token)).body.code, a.code, "stable");
  });
});

describe("signing up through an invitation", () => {
  test("credits both sides once, and links the friend for commission", async () => {
    const inviter = await inviterWithCode({ remain_points: 100 });
    const friend = await signIn(freshEmail(), inviter.code);
    assert.equal(friend.info.remain_points, svc.config.newUserPoints + 10);
    assert.deepEqual(await account(inviter.token), { points: 110, invite_count: 1, total_reward_time: 600 });

    // Signing in again with the link credits nobody a second time.
    await svc.post("/__test/clock", null, { advance_seconds: 61 });
    await signIn(friend.info.email, inviter.code);
    assert.deepEqual(await account(inviter.token), { points: 110, invite_count: 1, total_reward_time: 600 });
  });

  for (const [name, inviter] of [
    ["an unknown code", "nobody-has-this"],
    ["a code with a dot", "ab.c"],
    ["blanks only", "   "],
    ["no inviter", undefined],
  ] as const) {
    test(`${name} signs up without a reward and without failing`, async () => {
      const friend = await signIn(freshEmail(), inviter);
      assert.equal(friend.info.remain_points, svc.config.newUserPoints);
    });
  }

  test("an inviter that is not text, or longer than a code, is refused as before", async () => {
    for (const inviter of [42, "a".repeat(65)]) {
      const email = freshEmail();
      await svc.post("/auth/email/send", null, { email });
      expectError(await svc.post("/auth/email/verify", null, { email, code: CODE, inviter }), 400, 1001);
    }
  });

  test("an existing account signing in through a link is not re-linked", async () => {
    const inviter = await inviterWithCode();
    const existing = await svc.user({ email: freshEmail() });
    const before = (await svc.get("/user/info", existing.token)).body;
    await signIn(before.email, inviter.code);
    assert.equal((await svc.get("/user/info", existing.token)).body.remain_points, before.remain_points);
    assert.equal((await account(inviter.token)).invite_count, 0);
    assert.equal((await svc.post("/__test/referral_commission", null, { invitee_id: existing.id, purchase_cents: 4900 })).body.recorded, null);
  });

  test("after the rewarded invitations are used up, friends are still linked but not credited", async () => {
    const inviter = await inviterWithCode({ invite_count: REWARDED_INVITES, remain_points: 5 });
    const friend = await signIn(freshEmail(), inviter.code);
    assert.equal(friend.info.remain_points, svc.config.newUserPoints);
    assert.deepEqual(await account(inviter.token), { points: 5, invite_count: REWARDED_INVITES + 1, total_reward_time: 0 });
    const paid = await svc.post("/__test/referral_commission", null, { invitee_id: friend.info.user_id, purchase_cents: 1900 });
    assert.equal(paid.body.recorded.amountCents, 190);
  });

  test("the Google sign-in carries the inviter from its start to the new account", async () => {
    const inviter = await inviterWithCode();
    const verifier = randomBytes(32).toString("base64url");
    const start = await svc.post("/auth/google/start", null, { challenge: challengeOf(verifier), inviter: inviter.code });
    const { transaction } = start.body;
    await fetch(`${svc.base}/auth/google/consent`, {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: new URLSearchParams({ transaction, decision: "allow", email: freshEmail() }),
    });
    const done = await svc.post("/auth/google/exchange", null, { transaction, verifier });
    assert.equal((await svc.get("/user/info", done.body.token)).body.remain_points, svc.config.newUserPoints + 10);
    assert.equal((await account(inviter.token)).invite_count, 1);
  });
});

describe("commission on a friend's first purchase", () => {
  async function friendOf(inviterAmountCents: number) {
    const inviter = await inviterWithCode();
    await svc.post("/__test/user_standing", null, { user_id: inviter.id, cumulative_amount_cents: inviterAmountCents });
    const friend = await signIn(freshEmail(), inviter.code);
    return { inviter, friendId: friend.info.user_id as number, email: friend.info.email as string };
  }
  const buy = (inviteeId: number, cents: number) =>
    svc.post("/__test/referral_commission", null, { invitee_id: inviteeId, purchase_cents: cents }).then((r) => r.body.recorded);

  test("is paid at the inviter's tier rate at the time of the purchase", async () => {
    const cases: [number, number, number, number][] = [
      // inviter's cumulative cents, friend's purchase, rate, commission
      [0, 4900, 10, 490],
      [1900, 1900, 10, 190],
      [3900, 4900, 15, 735],
      [9900, 9900, 20, 1980],
      [19900, 2900, 25, 725],
      [0, 1, 10, 0],
    ];
    for (const [standing, purchase, rate, amount] of cases) {
      const { friendId } = await friendOf(standing);
      const recorded = await buy(friendId, purchase);
      assert.deepEqual([recorded.ratePercent, recorded.amountCents], [rate, amount], `${standing} / ${purchase}`);
    }
  });

  test("only the first purchase earns one, and a friend without an inviter earns none", async () => {
    const { friendId } = await friendOf(0);
    assert.notEqual(await buy(friendId, 4900), null);
    assert.equal(await buy(friendId, 19900), null);
    const loner = await signIn(freshEmail());
    assert.equal(await buy(loner.info.user_id, 4900), null);
  });

  test("the wallet lists the inviter's own commissions, newest first, with the friend masked", async () => {
    expectError(await svc.get("/user/overseas_commissions", null), 401, 1107);
    const { inviter, friendId, email } = await friendOf(3900);
    const empty = await svc.get("/user/overseas_commissions", inviter.token);
    assert.deepEqual(empty.body, { code: 0, message: "success", currency: "usd", pending_cents: 0, paid_cents: 0, records: [] });

    await buy(friendId, 4900);
    await svc.post("/__test/referral_payout", null, { user_id: inviter.id });
    await svc.post("/__test/clock", null, { advance_seconds: 10 });
    const second = await signIn(freshEmail(), inviter.code);
    await buy(second.info.user_id, 1900);

    const wallet = (await svc.get("/user/overseas_commissions", inviter.token)).body;
    assert.equal(wallet.currency, "usd");
    assert.deepEqual([wallet.pending_cents, wallet.paid_cents], [285, 735]);
    assert.deepEqual(
      wallet.records.map((r: { amount_cents: number; invitee: string }) => [r.amount_cents, r.invitee]),
      [
        [285, maskInvitee({ email: second.info.email, user_name: "" })],
        [735, `${email.slice(0, 2)}***@example.com`],
      ],
    );
    assert.ok(wallet.records[0].created_at > wallet.records[1].created_at);
    assert.ok(!JSON.stringify(wallet).includes(email), "the friend's address is not handed out");

    const stranger = await svc.user();
    assert.deepEqual((await svc.get("/user/overseas_commissions", stranger.token)).body.records, []);
  });
});

test("masking keeps a recognisable start and the domain", () => {
  assert.equal(maskInvitee({ email: "alice@example.com", user_name: "x" }), "al***@example.com");
  assert.equal(maskInvitee({ email: "a@b.io", user_name: "x" }), "a***@b.io");
  assert.equal(maskInvitee({ email: null, user_name: "zhangsan" }), "zh***");
  assert.equal(maskInvitee({ email: null, user_name: "张三丰" }), "张三***");
});
