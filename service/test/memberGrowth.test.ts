import { test, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startService, expectError } from "./helpers.js";
import { loadGrowthTiers, PRICING_CATALOG_PATH } from "../src/modules/memberGrowth.js";

const svc = await startService();
after(() => svc.close());

const catalogue = JSON.parse(readFileSync(PRICING_CATALOG_PATH, "utf8"));

async function standing(amount?: number) {
  const { id, token } = await svc.user();
  if (amount !== undefined) {
    const set = await svc.post("/__test/user_standing", null, { user_id: id, cumulative_amount_cents: amount });
    assert.equal(set.status, 200, JSON.stringify(set.body));
  }
  const reply = await svc.get("/user/member_growth", token);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body;
}

test("a new account stands at the first tier of the front end's own catalogue", async () => {
  const body = await standing();
  assert.equal(body.code, 0);
  assert.equal(body.currency, "usd");
  assert.deepEqual(body.tiers, catalogue.growth_tiers);
  assert.deepEqual(body.current_tier, catalogue.growth_tiers[0]);
  assert.deepEqual(body.next_tier, catalogue.growth_tiers[1]);
  assert.equal(body.progress_percent, 0);
  assert.equal(body.cumulative_amount_cents, 0);
});

test("the tier, the next tier and the progress follow the cumulative amount", async () => {
  const cases: [number, string, string | null, number][] = [
    [950, "L1", "L2", 50],
    [1899, "L1", "L2", 99],
    [1900, "L2", "L3", 0],
    [3899, "L2", "L3", 99],
    [3900, "L3", "L4", 0],
    [6900, "L3", "L4", 50],
    [19899, "L4", "L5", 99],
    [19900, "L5", null, 100],
    [10_000_000, "L5", null, 100],
  ];
  for (const [amount, current, next, progress] of cases) {
    const body = await standing(amount);
    assert.deepEqual(
      [body.current_tier.code, body.next_tier?.code ?? null, body.progress_percent, body.cumulative_amount_cents],
      [current, next, progress, amount],
      `${amount} cents`,
    );
  }
});

test("the standing is the signed-in user's own", async () => {
  expectError(await svc.get("/user/member_growth", null), 401, 1107);
  const rich = await svc.user();
  const poor = await svc.user();
  await svc.post("/__test/user_standing", null, { user_id: rich.id, cumulative_amount_cents: 19900 });
  assert.equal((await svc.get("/user/member_growth", poor.token)).body.current_tier.code, "L1");
});

test("the account sends its available coupons, 0 until some are granted", async () => {
  const { id, token } = await svc.user();
  assert.equal((await svc.get("/user/info", token)).body.coupon_available_count, 0);
  await svc.post("/__test/user_standing", null, { user_id: id, coupon_available_count: 3 });
  assert.equal((await svc.get("/user/info", token)).body.coupon_available_count, 3);
  assert.equal((await svc.get("/user/member_growth", token)).body.cumulative_amount_cents, 0, "amount untouched");
});

test("the standing control refuses bad input and exists only in test mode", async () => {
  const { id } = await svc.user();
  for (const body of [{ user_id: id, cumulative_amount_cents: -1 }, { user_id: id, cumulative_amount_cents: 1.5 }, {}]) {
    expectError(await svc.post("/__test/user_standing", null, body), 400, 1001);
  }
  expectError(await svc.post("/__test/user_standing", null, { user_id: 999_999, cumulative_amount_cents: 1 }), 404, 1003);

  const normal = await startService({ testMode: false });
  try {
    assert.equal((await normal.post("/__test/user_standing", null, { user_id: 1, cumulative_amount_cents: 1 })).status, 404);
  } finally {
    await normal.close();
  }
});

test("the catalogue is ranked by threshold, and a file without usable tiers stops the start", () => {
  const dir = mkdtempSync(join(tmpdir(), "brevanto-pricing-"));
  const write = (doc: unknown) => {
    const path = join(dir, `${Math.random()}.json`);
    writeFileSync(path, JSON.stringify(doc));
    return path;
  };
  try {
    const shuffled = [...catalogue.growth_tiers].reverse();
    assert.deepEqual(
      loadGrowthTiers(write({ ...catalogue, growth_tiers: shuffled })).map((t) => t.code),
      ["L1", "L2", "L3", "L4", "L5"],
    );
    for (const broken of [
      { ...catalogue, currency: "eur" },
      { ...catalogue, growth_tiers: [] },
      { ...catalogue, growth_tiers: [{ id: "l1", level: 1 }] },
      { ...catalogue, growth_tiers: [{ id: "l1", level: 1, min_amount_cents: "0" }] },
    ]) {
      assert.throws(() => loadGrowthTiers(write(broken)), /growth_tiers must list tiers/);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
