import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError } from "./helpers.js";

const svc = await startService();
after(() => svc.close());

const WEB_ORIGIN = "http://localhost:4173";

async function openCheckout(token: string, product: string, origin: string | null = WEB_ORIGIN) {
  const reply = await svc.call("POST", "/stripe/checkout", {
    token,
    body: { product },
    headers: origin ? { Origin: origin } : {},
  });
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body as { url: string; checkout_id: string };
}

/** The hosted page's buttons are plain forms; fetch does not follow the redirect so its target shows. */
async function press(url: string, action: "pay" | "cancel") {
  const target = url.replace(/\/page$/, `/${action}`);
  const res = await fetch(target, { method: "POST", redirect: "manual" });
  return { status: res.status, location: res.headers.get("location"), text: await res.text() };
}

async function account(token: string) {
  const [info, growth] = await Promise.all([svc.get("/user/info", token), svc.get("/user/member_growth", token)]);
  return { info: info.body, growth: growth.body };
}

test("paying a credit pack credits its credits and the amount, once, and moves the tier up", async () => {
  const { token } = await svc.user({ remain_points: 5 });
  const { url, checkout_id } = await openCheckout(token, "classic");
  assert.match(url, new RegExp(`^${svc.base}/stripe/checkout/cs_[A-Za-z0-9_-]{32}/page$`));

  const page = await fetch(url);
  assert.equal(page.status, 200);
  const html = await page.text();
  assert.match(html, /\$49/);
  assert.match(html, /id="pay"/);
  assert.match(page.headers.get("content-security-policy") ?? "", /form-action 'self'/);

  assert.deepEqual((await svc.get(`/stripe/checkout/${checkout_id}`, token)).body, { code: 0, message: "success", paid: false, status: "open" });
  const paid = await press(url, "pay");
  assert.deepEqual([paid.status, paid.location], [303, `${WEB_ORIGIN}/charge`]);
  // A second press (a double click, a resent form) goes back again without crediting again.
  assert.equal((await press(url, "pay")).location, `${WEB_ORIGIN}/charge`);

  const status = await svc.get(`/stripe/checkout/${checkout_id}`, token);
  assert.deepEqual([status.body.paid, status.body.status], [true, "paid"]);
  const { info, growth } = await account(token);
  assert.equal(info.remain_points, 225);
  assert.equal(growth.cumulative_amount_cents, 4900);
  assert.equal(growth.current_tier.code, "L3");
});

test("a Pro pass adds its hours to a running membership and starts from now after one ended", async () => {
  await svc.post("/__test/clock", null, { now: 1_900_000_000 });
  after(() => svc.post("/__test/clock", null, { now: null }));
  const now = 1_900_000_000;
  const cases: [string, number | null, number][] = [
    ["no membership", null, now + 6 * 3600],
    ["ended membership", now - 100, now + 6 * 3600],
    ["running membership", now + 3600, now + 7 * 3600],
  ];
  for (const [label, expiresAt, expected] of cases) {
    const { id, token } = await svc.user();
    if (expiresAt !== null) svc.app.services.db.prepare("UPDATE users SET membership_expires_at = ? WHERE id = ?").run(expiresAt, id);
    const { url } = await openCheckout(token, "halfday", null);
    const paid = await press(url, "pay");
    // Without a web origin to go back to, the page says what happened instead of redirecting.
    assert.equal(paid.status, 200, label);
    assert.match(paid.text, /Payment complete/, label);
    const info = (await svc.get("/user/info", token)).body;
    assert.equal(info.is_member, true, label);
    assert.equal(Date.parse(info.membership_expired_at) / 1000, expected, label);
  }
});

test("cancelling returns to the charge page marked cancelled and credits nothing", async () => {
  const { token } = await svc.user({ remain_points: 0 });
  const { url, checkout_id } = await openCheckout(token, "mini");
  const cancelled = await press(url, "cancel");
  assert.deepEqual([cancelled.status, cancelled.location], [303, `${WEB_ORIGIN}/charge?checkout=cancelled`]);
  // Paying after cancelling is too late: the page sends the user back as cancelled again.
  assert.equal((await press(url, "pay")).location, `${WEB_ORIGIN}/charge?checkout=cancelled`);
  assert.deepEqual((await svc.get(`/stripe/checkout/${checkout_id}`, token)).body.status, "abandoned");
  assert.equal((await account(token)).info.remain_points, 0);
});

test("an unpaid checkout expires after a day and can then not be paid", async () => {
  const { token } = await svc.user({ remain_points: 0 });
  const { url, checkout_id } = await openCheckout(token, "mini");
  await svc.post("/__test/clock", null, { advance_seconds: 24 * 3600 });
  try {
    assert.equal((await svc.get(`/stripe/checkout/${checkout_id}`, token)).body.status, "expired");
    assert.equal((await fetch(url)).status, 410);
    assert.equal((await press(url, "pay")).status, 410);
    assert.equal((await account(token)).info.remain_points, 0);
  } finally {
    await svc.post("/__test/clock", null, { now: null });
  }
});

test("checkouts are private to their user and only known products are sold", async () => {
  const owner = await svc.user();
  const other = await svc.user();
  const { checkout_id } = await openCheckout(owner.token, "max");
  expectError(await svc.get(`/stripe/checkout/${checkout_id}`, other.token), 404, 1003);
  expectError(await svc.get("/stripe/checkout/cs_missing", owner.token), 404, 1003);
  expectError(await svc.get(`/stripe/checkout/${checkout_id}`, null), 401, 1107);
  for (const product of ["", "gold", 42]) expectError(await svc.post("/stripe/checkout", owner.token, { product }), 400, 1001);
  expectError(await svc.post("/stripe/checkout", null, { product: "mini" }), 401, 1107);
  // A foreign Origin is not a place to send the user back to.
  const { url } = await openCheckout(owner.token, "mini", "https://evil.example");
  assert.equal((await press(url, "cancel")).location, null);
  assert.equal((await fetch(`${svc.base}/stripe/checkout/cs_${"x".repeat(32)}/page`)).status, 404);
});

test("a processing checkout can still be paid; a failed one reports its state", async () => {
  const { token } = await svc.user();
  const processing = await openCheckout(token, "mini");
  await svc.post("/__test/checkout_status", null, { checkout_id: processing.checkout_id, status: "processing" });
  assert.deepEqual((await svc.get(`/stripe/checkout/${processing.checkout_id}`, token)).body.paid, false);
  assert.equal((await press(processing.url, "pay")).status, 303);
  const failed = await openCheckout(token, "mini");
  await svc.post("/__test/checkout_status", null, { checkout_id: failed.checkout_id, status: "failed" });
  const status = (await svc.get(`/stripe/checkout/${failed.checkout_id}`, token)).body;
  assert.deepEqual([status.paid, status.status], [false, "failed"]);
  assert.equal((await press(failed.url, "pay")).status, 410);
});

test("a friend's first paid checkout pays the inviter's commission at the inviter's tier rate, later ones do not", async () => {
  const inviter = await svc.user();
  await svc.post("/__test/user_standing", null, { user_id: inviter.id, cumulative_amount_cents: 3900 });
  const friend = await svc.user();
  svc.app.services.db.prepare("UPDATE users SET invited_by = ? WHERE id = ?").run(inviter.id, friend.id);

  // A cancelled checkout is no purchase.
  await press((await openCheckout(friend.token, "max")).url, "cancel");
  await press((await openCheckout(friend.token, "classic")).url, "pay");
  await press((await openCheckout(friend.token, "weekly")).url, "pay");

  const wallet = (await svc.get("/user/overseas_commissions", inviter.token)).body;
  // L3 earns 15 % of the $49 first purchase.
  assert.equal(wallet.pending_cents, 735);
  assert.deepEqual(wallet.records.map((r: any) => r.amount_cents), [735]);
  assert.equal((await svc.get("/user/member_growth", friend.token)).body.cumulative_amount_cents, 4900 + 9900);
});
