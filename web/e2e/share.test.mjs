// Invitations against the substitute service: the share page's link waits for the user's own code,
// a friend signing up through it credits both sides, and the commission of the friend's first
// purchase reaches the inviter's wallet. Run after `npm run build:test`.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startPreview, webDir } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp } from "./lib/appPage.mjs";

const jsQR = createRequire(join(webDir, "package.json"))("jsqr");
const screenshotDir = process.env.E2E_SCREENSHOT_DIR;
const FIXED_CODE = "135790";

let preview;
let service;
before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl, { BREVANTO_DEV_EMAIL_CODE: FIXED_CODE });
});
after(async () => {
  await service?.stop();
  await preview?.stop();
});

const get = async (path, token) => (await fetch(service.base + path, { headers: { "jwt-token": token } })).json();

/** The QR code drawn into the poster canvas, read back from its pixels. */
async function posterQr(page) {
  const { width, height, data } = await page.getByTestId("share-poster").evaluate((canvas) => {
    const image = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    return { width: image.width, height: image.height, data: Array.from(image.data) };
  });
  return jsQR(Uint8ClampedArray.from(data), width, height)?.data ?? null;
}

describe("share page and commission wallet", () => {
  test("the link waits for the code, a friend signs up through it, and the commission reaches the wallet", async () => {
    const inviter = await service.post("/__test/users", { email: "host@example.com" });
    let releaseCode;
    const codeHeld = new Promise((resolve) => (releaseCode = resolve));
    const app = await openApp(preview, service, { path: "/share", token: inviter.token, width: 1280, height: 1000 });
    const { page } = app;
    try {
      // Hold the code back: nothing may be offered with the user id in its place.
      await page.route("**/user/referral_code", async (route) => {
        await codeHeld;
        await route.continue();
      });
      await page.reload();
      await page.getByText("Preparing your personal link...").first().waitFor();
      assert.equal(await page.getByTestId("referral-link").count(), 0);
      assert.equal(await page.getByTestId("share-poster").count(), 0);
      assert.ok(!(await page.getByTestId("share-page").textContent()).includes(`ref=${inviter.user_id}`));
      releaseCode();

      const { code } = await get("/user/referral_code", inviter.token);
      // The build's own web-app address; the friend below opens the same path on this preview.
      const link = `http://127.0.0.1:4173/home?ref=${code}`;
      assert.equal(await page.getByTestId("referral-link").textContent(), link);
      assert.match(await page.getByTestId("share-text").innerText(), new RegExp(`\n${link.replace(/[?]/g, "\\?")}$`));
      assert.match(await page.getByTestId("share-rate-badge").textContent(), /L1 Explorer · 10%/);
      await page.waitForFunction(() => document.querySelector('[data-testid="share-poster"]')?.height > 600);
      assert.equal(await posterQr(page), link, "the poster's QR code is the link");
      if (screenshotDir) await page.screenshot({ path: join(screenshotDir, "share-en-1280.png"), fullPage: true });

      // A friend arrives through the link in a fresh browser and signs up.
      let friendToken;
      const friendApp = await openApp(preview, service, { path: `/home?ref=${code}`, width: 1024 });
      try {
        const friendPage = friendApp.page;
        await friendPage.goto(`${preview.baseUrl}/me`);
        await friendPage.getByTestId("me-header").click();
        const dialog = friendPage.getByRole("dialog");
        await dialog.getByLabel("Email address").fill("friend.one@example.com");
        await dialog.getByRole("button", { name: "Send sign-in code" }).click();
        await dialog.getByLabel("Verification code").fill(FIXED_CODE);
        await dialog.getByRole("button", { name: "Sign in" }).click();
        await friendPage.getByTestId("me-name").filter({ hasText: "friend.one" }).waitFor();
        friendToken = await friendPage.evaluate(() => localStorage.getItem("authing_token"));
      } finally {
        await friendApp.close();
      }

      await page.reload();
      // The counts show "--" until the user's figures arrive.
      await page.getByTestId("share-page").getByText(/Friends invited\s*1 people/).waitFor();
      const stats = await page.getByTestId("share-page").innerText();
      assert.match(stats, /Friends invited\s*1 people/);
      assert.match(stats, /Time earned\s*10 min/);

      // The friend's first purchase pays the inviter's rate; the wallet shows it, the address masked.
      const friendId = (await get("/user/info", friendToken)).user_id;
      await service.post("/__test/referral_commission", { invitee_id: friendId, purchase_cents: 4900 });
      await page.getByRole("link", { name: "Referral credits" }).click();
      await page.getByTestId("commission-wallet-page").waitFor();
      await page.getByTestId("commission-records").getByText("$4.90").waitFor();
      assert.equal(await page.getByTestId("wallet-balance").textContent(), "$4.90");
      assert.equal(await page.getByTestId("wallet-paid").textContent(), "$0.00");
      const row = await page.getByTestId("commission-records").innerText();
      assert.match(row, /fr\*\*\*@example\.com/);
      assert.ok(!row.includes("friend.one@"), row);
      if (screenshotDir) await page.screenshot({ path: join(screenshotDir, "wallet-en-1280.png"), fullPage: true });
    } finally {
      await app.close();
    }
  });

  test("Chinese and dark: the rules read without blanks between fragments; signed out shows the sign-in prompt", async () => {
    const { token, user_id: userId } = await service.post("/__test/users", {});
    await service.post("/__test/user_standing", { user_id: userId, cumulative_amount_cents: 4900 });
    const app = await openApp(preview, service, {
      path: "/share",
      token,
      width: 1280,
      height: 1000,
      language: "zh",
      beforeLoad: [[() => localStorage.setItem("app_theme", "dark")]],
    });
    const { page } = app;
    try {
      await page.getByTestId("referral-link").waitFor();
      const rules = await page.getByTestId("share-rules").innerText();
      assert.match(rules, /受邀好友首次购买时，你可获得实付金额的15%作为佣金（美元）。/);
      assert.match(await page.getByTestId("share-rate-badge").textContent(), /L3 Achiever · 15%/);
      await page.waitForFunction(() => document.querySelector('[data-testid="share-poster"]')?.height > 600);
      await page.waitForTimeout(300);
      if (screenshotDir) await page.screenshot({ path: join(screenshotDir, "share-zh-dark.png"), fullPage: true });
    } finally {
      await app.close();
    }

    const guest = await openApp(preview, service, { path: "/share", width: 390, height: 844 });
    try {
      await guest.page.getByTestId("share-page").getByRole("button", { name: "Sign in" }).waitFor();
      assert.match(await guest.page.getByTestId("share-page").innerText(), /Friends invited\s*-- people/);
      assert.equal(await guest.page.getByTestId("referral-link").count(), 0);
      if (screenshotDir) await guest.page.screenshot({ path: join(screenshotDir, "share-en-390-guest.png"), fullPage: true });
    } finally {
      await guest.close();
    }
  });
});
