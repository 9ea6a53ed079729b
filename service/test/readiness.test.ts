import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService();
  await svc.post("/__test/clock", null, { now: NOW });
});
after(() => svc.close());

const NOW = 1_800_000_000;
const HOUR = 3600;
const ISO_WITH_OFFSET = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)$/;

async function notice(account: Record<string, unknown>) {
  const { id, token } = await svc.user();
  const set = await svc.post("/__test/users/account", null, { user_id: id, ...account });
  assert.equal(set.status, 200, JSON.stringify(set.body));
  const reply = await svc.get("/copilot/readiness_notice", token);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return { id, body: reply.body };
}

test("the readiness notice carries every field the session page validates", async () => {
  const { id, body } = await notice({ remain_points: 12.349, membership_expires_in: 2 * HOUR });
  assert.equal(body.code, 0);
  assert.equal(body.user_id, String(id));
  assert.equal(typeof body.policy_version, "string");
  assert.ok(body.policy_version.length > 0);
  assert.match(body.checked_at, ISO_WITH_OFFSET);
  assert.equal(Date.parse(body.checked_at), NOW * 1000, "checked by the service clock");
  assert.equal(body.remain_points, 12.349);
  assert.equal(body.remain_seconds, 740);
  assert.equal(body.membership_status, "expiring");
  assert.equal(Date.parse(body.membership_expired_at), (NOW + 2 * HOUR) * 1000);
  assert.match(body.membership_expired_at, ISO_WITH_OFFSET);
  assert.equal(body.low_points_threshold, 60);
  assert.ok(body.membership_horizon_hours > 0);
  assert.deepEqual(body.reasons, ["low_points", "membership_expiring"]);
});

test("reasons follow the balance and the membership end", async () => {
  // [balance and membership, status, remain_seconds, reasons]
  const cases: [Record<string, unknown>, string, number, string[]][] = [
    [{ remain_points: 60, membership_expires_at: null }, "none", 3600, []],
    [{ remain_points: 59.99, membership_expires_at: null }, "none", 3599, ["low_points"]],
    [{ remain_points: 0.29, membership_expires_at: null }, "none", 17, ["low_points"]],
    [{ remain_points: 0, membership_expires_in: 30 * 24 * HOUR }, "active", 0, []],
    [{ remain_points: 500, membership_expires_in: 71 * HOUR }, "expiring", 30000, ["membership_expiring"]],
    [{ remain_points: 500, membership_expires_in: -1 }, "expired", 30000, ["membership_expired"]],
    [{ remain_points: 5, membership_expires_in: 0 }, "expired", 300, ["low_points", "membership_expired"]],
  ];
  for (const [account, status, seconds, reasons] of cases) {
    const { body } = await notice(account);
    assert.deepEqual([body.membership_status, body.remain_seconds, body.reasons], [status, seconds, reasons], JSON.stringify(account));
    assert.equal("membership_expired_at" in body, status !== "none", JSON.stringify(account));
  }
});

test("the notice needs a sign-in, and the account control refuses unclear changes", async () => {
  expectError(await svc.get("/copilot/readiness_notice", null), 401, 1107);
  const { id } = await svc.user();
  const bad: Record<string, unknown>[] = [
    { user_id: id, remain_points: -1 },
    { user_id: id, remain_points: "lots" },
    { user_id: id, membership_expires_at: 5, membership_expires_in: 5 },
  ];
  for (const body of bad) expectError(await svc.post("/__test/users/account", null, body), 400, 1001);
  expectError(await svc.post("/__test/users/account", null, { user_id: 999999, remain_points: 1 }), 404, 1003);
});
