// The membership page against the substitute service: the standing summary, the tier stack driven
// by buttons, keys, dots and swipes, and the tier detail. Run after `npm run build:test`.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp } from "./lib/appPage.mjs";

const screenshotDir = process.env.E2E_SCREENSHOT_DIR;

let preview;
let service;
before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});
after(async () => {
  await service?.stop();
  await preview?.stop();
});

async function userAt(cents) {
  const { token, user_id: userId } = await service.post("/__test/users", {});
  await service.post("/__test/user_standing", { user_id: userId, cumulative_amount_cents: cents });
  return token;
}

const selectedCode = (page) => page.locator('[data-testid^="tier-card-"][aria-current="true"]').getAttribute("data-testid");

/** A mouse swipe of `dx` px across the middle of the stack. */
async function swipe(page, dx) {
  const box = await page.getByTestId("tier-carousel").boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let i = 1; i <= 5; i++) await page.mouse.move(x + (dx * i) / 5, y);
  await page.mouse.up();
}

describe("membership page", () => {
  test("signed out: the sign-in panel and the catalogue's tiers, L1 current and L2 recommended", async () => {
    const app = await openApp(preview, service, { path: "/my-entitlements", width: 1280 });
    const { page } = app;
    try {
      await page.getByTestId("my-entitlements-page").waitFor();
      await page.getByTestId("my-entitlements-page").getByRole("button", { name: "Sign in" }).waitFor();
      assert.equal(await page.getByTestId("membership-summary").count(), 0);
      assert.equal(await selectedCode(page), "tier-card-L1");
      assert.match(await page.getByTestId("tier-card-L1").textContent(), /Current benefits/);
      assert.match(await page.getByTestId("tier-card-L2").textContent(), /Recommended upgrade/);
      assert.match(await page.getByTestId("tier-detail").textContent(), /4\/14 available/);
    } finally {
      await app.close();
    }
  });

  test("an L3 member: summary, and the stack moves by buttons, keys, clicks and swipes past their thresholds", async () => {
    const token = await userAt(4900);
    const app = await openApp(preview, service, { path: "/my-entitlements", token, width: 1280, height: 900 });
    const { page } = app;
    try {
      const summary = page.getByTestId("membership-summary");
      await summary.waitFor();
      const text = await summary.textContent();
      assert.match(text, /My Benefits\s*L3 Achiever/);
      assert.match(text, /Eligible total \$49/);
      assert.match(text, /Navigator L4/);
      assert.match(text, /Next tier \$99\+/);
      assert.equal(await selectedCode(page), "tier-card-L3");
      assert.match(await page.getByTestId("tier-card-L1").textContent(), /Reached/);
      if (screenshotDir) await page.screenshot({ path: join(screenshotDir, "membership-en-1280.png"), fullPage: true });

      await page.getByRole("button", { name: "Next tier" }).click();
      assert.equal(await selectedCode(page), "tier-card-L4");
      await page.getByTestId("tier-carousel").focus();
      await page.keyboard.press("ArrowLeft");
      await page.keyboard.press("ArrowLeft");
      assert.equal(await selectedCode(page), "tier-card-L2");
      await page.getByRole("button", { name: "Previous tier" }).click();
      assert.equal(await selectedCode(page), "tier-card-L1");
      assert.equal(await page.getByRole("button", { name: "Previous tier" }).isDisabled(), true);

      // A 40 px swipe snaps back; 50 px to the left moves on, and its click does not select a card.
      await swipe(page, -40);
      assert.equal(await selectedCode(page), "tier-card-L1");
      await swipe(page, -50);
      assert.equal(await selectedCode(page), "tier-card-L2");
      await swipe(page, 60);
      assert.equal(await selectedCode(page), "tier-card-L1");
      // A plain click on the visible edge of a neighbour selects it.
      const neighbour = page.getByTestId("tier-card-L2");
      const { width } = await neighbour.boundingBox();
      await neighbour.click({ position: { x: width - 24, y: 60 } });
      assert.equal(await selectedCode(page), "tier-card-L2");
      assert.match(await page.getByTestId("tier-detail").textContent(), /7\/14 available/);

      // An item's description on hover, and in a dialog on click.
      await page.getByRole("button", { name: /Code verification/ }).hover();
      await page.getByRole("tooltip").filter({ hasText: "Verify code with the configured code execution" }).waitFor();
      await page.getByRole("button", { name: /Code verification/ }).click();
      const dialog = page.getByRole("dialog");
      await dialog.getByText("Available at L3").waitFor();
      await page.keyboard.press("Escape");
    } finally {
      await app.close();
    }
  });

  test("at the top tier: Highest tier and MAX, the marker held inside the bar; dots on a phone", async () => {
    const token = await userAt(25000);
    const app = await openApp(preview, service, { path: "/my-entitlements", token, width: 390, height: 844, language: "zh" });
    const { page } = app;
    try {
      const summary = page.getByTestId("membership-summary");
      await summary.waitFor();
      assert.match(await summary.textContent(), /Highest tier MAX/);
      const left = await page.getByTestId("progress-marker").evaluate((el) => el.style.left);
      assert.equal(left, "99%");
      assert.equal(await selectedCode(page), "tier-card-L5");
      await page.getByRole("button", { name: "View L2 Starter" }).click();
      assert.equal(await selectedCode(page), "tier-card-L2");
      await page.waitForTimeout(400);
      if (screenshotDir) await page.screenshot({ path: join(screenshotDir, "membership-zh-390.png"), fullPage: true });
    } finally {
      await app.close();
    }
  });

  test("the account page's tier link and the sidebar entry both land on the page", async () => {
    const token = await userAt(1900);
    const app = await openApp(preview, service, { path: "/me", token, width: 1280 });
    const { page } = app;
    try {
      await page.locator('a[href="/my-entitlements?from=me"]').click();
      await page.getByTestId("membership-summary").waitFor();
      assert.equal(new URL(page.url()).pathname, "/my-entitlements");
      await page.goto(`${preview.baseUrl}/home`);
      await page.getByRole("link", { name: "Member benefits" }).click();
      await page.getByTestId("membership-summary").waitFor();
      assert.match(await page.getByTestId("membership-summary").textContent(), /L2 Starter/);
    } finally {
      await app.close();
    }
  });

  test("a failed standing offers a retry that recovers", async () => {
    const token = await userAt(0);
    await service.post("/__test/failures", { path: "/user/member_growth", status: 500, code: 1500, message: "down", times: 20 });
    const app = await openApp(preview, service, { path: "/my-entitlements", token, width: 1280, beforeLoad: [[() => localStorage.setItem("app_theme", "dark")]] });
    const { page } = app;
    try {
      await page.getByText("Could not load benefits").waitFor({ timeout: 30_000 });
      await service.post("/__test/failures/clear", {});
      await page.getByRole("button", { name: "Retry" }).click();
      await page.getByTestId("membership-summary").waitFor();
      if (screenshotDir) await page.screenshot({ path: join(screenshotDir, "membership-en-dark.png"), fullPage: true });
    } finally {
      await app.close();
    }
  });
});
