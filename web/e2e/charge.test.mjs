// Buying a plan in the web app against the substitute service and its stand-in checkout page: a
// friend invited by link signs up on the charge page, pays for the classic pack in the checkout
// tab, comes back and refreshes; the balance, tier and inviter's commission follow. A second tab
// mirrors the pending dialog; a cancelled checkout comes back to a clean address.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp } from "./lib/appPage.mjs";

const CODE = "246810";
const PENDING_KEY = "nordalyn-stripe-pending-checkout";
const shots = join(process.env.BREVANTO_SCREENSHOT_DIR ?? "/tmp", "brevanto-charge");
let preview, service;

before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl, { BREVANTO_DEV_EMAIL_CODE: CODE, BREVANTO_CAPTCHA: "off" });
  mkdirSync(shots, { recursive: true });
});
after(async () => {
  await service?.stop();
  await preview?.stop();
});

async function call(path, token) {
  const reply = await fetch(service.base + path, { headers: { "jwt-token": token } });
  assert.equal(reply.status, 200, path);
  return reply.json();
}

test("an invited friend buys the classic pack on the checkout page and comes back to a new balance and tier", async () => {
  const inviter = await service.post("/__test/users", {});
  const { code: referral } = await call("/user/referral_code", inviter.token);
  const app = await openApp(preview, service, { path: `/charge?ref=${referral}`, width: 1280, height: 900 });
  const { page, context } = app;
  try {
    // Signed out, the checkout asks for sign-in first; signing up carries the invitation.
    await page.getByTestId("checkout-button").click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("Email address").fill("friend.buyer@example.com");
    await dialog.getByRole("button", { name: "Send sign-in code" }).click();
    await dialog.getByLabel("Verification code").fill(CODE);
    await dialog.getByRole("button", { name: "Sign in" }).click();
    await page.getByTestId("sidebar-user-name").filter({ hasText: "friend.buyer" }).waitFor();
    const token = await page.evaluate(() => localStorage.getItem("authing_token"));
    const before = await call("/user/info", token);

    const other = await context.newPage();
    await other.goto(`${preview.baseUrl}/charge`);
    await other.getByTestId("plan-card-classic").waitFor();

    // The classic pack is selected from the start; the preview projects its tier.
    assert.equal(await page.getByTestId("plan-card-classic").getAttribute("aria-checked"), "true");
    await page.getByTestId("plan-preview-tier").filter({ hasText: "L3 Achiever" }).waitFor();
    await page.screenshot({ path: join(shots, "charge-1280-light-en.png"), fullPage: true });

    const popupOpened = context.waitForEvent("page");
    await page.getByTestId("checkout-button").click();
    const checkout = await popupOpened;
    await checkout.waitForURL(/\/stripe\/checkout\/cs_[A-Za-z0-9_-]+\/page$/);
    assert.equal(await checkout.evaluate(() => window.opener), null, "the checkout tab has no way back into the app");
    await page.getByTestId("pending-checkout-dialog").filter({ hasText: "Classic pack" }).waitFor();
    await other.getByTestId("pending-checkout-dialog").filter({ hasText: "Classic pack" }).waitFor();
    await other.screenshot({ path: join(shots, "pending-second-tab-en.png") });

    await checkout.screenshot({ path: join(shots, "stand-in-checkout-page.png") });
    await checkout.getByRole("button", { name: "Pay" }).click();
    // The payment page sends the tab back to the app.
    await checkout.waitForURL(`${preview.baseUrl}/charge`);
    await checkout.close();

    await page.getByRole("button", { name: "I have paid, refresh" }).click();
    await page.getByTestId("pending-checkout-dialog").waitFor({ state: "detached" });
    await other.getByTestId("pending-checkout-dialog").waitFor({ state: "detached" });
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), PENDING_KEY), null);
    await page.getByTestId("sidebar-tier").filter({ hasText: "L3" }).waitFor();
    await page.getByTestId("sidebar-points").filter({ hasText: String(before.remain_points + 220) }).waitFor();
    const afterPurchase = await call("/user/info", token);
    assert.equal(afterPurchase.remain_points - before.remain_points, 220);
    assert.equal((await call("/user/member_growth", token)).current_tier.code, "L3");

    // The inviter (L1, 10 %) sees the commission on the friend's first purchase in their wallet.
    const inviterApp = await openApp(preview, service, { path: "/commission-wallet", token: inviter.token, width: 1280, height: 900 });
    try {
      await inviterApp.page.getByTestId("wallet-balance").filter({ hasText: "$4.90" }).waitFor();
      await inviterApp.page.getByTestId("commission-records").getByText("$4.90").waitFor();
      await inviterApp.page.screenshot({ path: join(shots, "inviter-wallet-en.png") });
    } finally {
      await inviterApp.close();
    }

    // A cancelled checkout: the tab comes back to the charge page, which drops the record and the query.
    const secondOpened = context.waitForEvent("page");
    await page.getByTestId("plan-card-mini").click();
    await page.getByTestId("checkout-button").click();
    const cancelled = await secondOpened;
    await cancelled.waitForURL(/\/page$/);
    await page.getByTestId("pending-checkout-dialog").filter({ hasText: "Mini pack" }).waitFor();
    await cancelled.getByRole("button", { name: "Cancel" }).click();
    await cancelled.waitForURL(`${preview.baseUrl}/charge`);
    await page.getByTestId("pending-checkout-dialog").waitFor({ state: "detached" });
    await other.getByTestId("pending-checkout-dialog").waitFor({ state: "detached" });
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), PENDING_KEY), null);
    assert.equal((await call("/user/info", token)).remain_points, afterPurchase.remain_points);
  } finally {
    await app.close();
  }
});

test("the charge page in both languages and themes", async () => {
  const user = await service.post("/__test/users", {});
  for (const [language, theme, tab] of [
    ["zh", "light", null],
    ["en", "dark", "Pro passes"],
    ["zh", "dark", "充值码"],
  ]) {
    const app = await openApp(preview, service, {
      path: "/charge",
      token: user.token,
      width: 1280,
      height: 900,
      language,
      beforeLoad: [[(value) => localStorage.setItem("app_theme", value), theme]],
    });
    try {
      await app.page.getByTestId("plan-card-classic").waitFor();
      if (tab) await app.page.getByRole("tab", { name: tab }).click();
      await app.page.waitForTimeout(300);
      await app.page.screenshot({ path: join(shots, `charge-1280-${theme}-${language}${tab ? "-tab" : ""}.png`), fullPage: true });
    } finally {
      await app.close();
    }
  }
  const phone = await openApp(preview, service, { path: "/charge", token: user.token, width: 390, height: 844 });
  try {
    await phone.page.getByTestId("plan-card-classic").waitFor();
    await phone.page.screenshot({ path: join(shots, "charge-390-light-en.png"), fullPage: true });
  } finally {
    await phone.close();
  }
});
