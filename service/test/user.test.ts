import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError } from "./helpers.js";

const svc = await startService({ newUserPoints: 60 });
after(() => svc.close());

test("user info carries the account fields at the top level", async () => {
  const { id, token } = await svc.user({ email: "ada@example.com", user_name: "ada", full_name: "Ada L." });
  const reply = await svc.get("/user/info", token);
  assert.equal(reply.status, 200);
  assert.deepEqual(reply.body, {
    code: 0,
    message: "success",
    user_id: id,
    user_name: "ada",
    full_name: "Ada L.",
    email: "ada@example.com",
    is_member: false,
    membership_expired_at: "",
    remain_points: 60,
    coupon_available_count: 0,
  });
  const member = await svc.user({ member_days: 3 });
  const info = (await svc.get("/user/info", member.token)).body;
  assert.equal(info.is_member, true);
  assert.ok(Date.parse(info.membership_expired_at) > Date.now());
});

test("reward info reads the account's invitation counters", async () => {
  const { token } = await svc.user({ invite_count: 4, total_reward_time: 7200 });
  const reply = await svc.get("/user/reward_info", token);
  assert.deepEqual([reply.body.invite_count, reply.body.total_reward_time], [4, 7200]);
  expectError(await svc.get("/user/reward_info", null), 401, 1107);
});

test("a recharge code adds its points and membership once per user and up to its uses", async () => {
  await svc.post("/__test/recharge_codes", null, { code: "PTS-100", points: 100, max_uses: 2 });
  await svc.post("/__test/recharge_codes", null, { code: "PRO-7", member_days: 7 });
  const first = await svc.user({ remain_points: 5 });
  const second = await svc.user({ remain_points: 0 });
  const third = await svc.user();

  const redeemed = await svc.post("/user/use_recharge_code", first.token, { code: "  PTS-100 " });
  assert.equal(redeemed.status, 200);
  assert.equal(redeemed.body.remain_points, 105);
  assert.equal((await svc.get("/user/info", first.token)).body.remain_points, 105);

  const again = await svc.post("/user/use_recharge_code", first.token, { code: "PTS-100" });
  expectError(again, 400, 1001);
  assert.match(again.body.message, /already used/);
  assert.equal((await svc.get("/user/info", first.token)).body.remain_points, 105, "no double credit");

  assert.equal((await svc.post("/user/use_recharge_code", second.token, { code: "PTS-100" })).status, 200);
  expectError(await svc.post("/user/use_recharge_code", third.token, { code: "PTS-100" }), 400, 1001);

  const pro = await svc.post("/user/use_recharge_code", third.token, { code: "PRO-7" });
  assert.equal(pro.body.is_member, true);
  const days = (Date.parse(pro.body.membership_expired_at) - Date.now()) / 86400000;
  assert.ok(days > 6.9 && days <= 7, String(days));
});

test("unknown, expired and blank recharge codes are refused without sign-out statuses", async () => {
  const { token } = await svc.user();
  await svc.post("/__test/recharge_codes", null, { code: "OLD", points: 10, expires_at: 1000 });
  for (const body of [{ code: "NOPE" }, { code: "OLD" }, { code: "   " }, {}, { code: 42 }]) {
    expectError(await svc.post("/user/use_recharge_code", token, body), 400, 1001);
  }
  assert.equal((await svc.get("/user/info", token)).body.remain_points, 60);
});
