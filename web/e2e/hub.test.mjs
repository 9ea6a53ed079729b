// The copilot hub in Chromium against the substitute service: tabs held in the query without
// new history entries at phone and desktop widths, guarded actions, and the desktop download links
// when the clipboard is refused. Run after `npm run build:test`.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startPreview, webDir } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp, seededUser } from "./lib/appPage.mjs";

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

const tabQuery = (page) => new URL(page.url()).searchParams.get("tab");
const historyLength = (page) => page.evaluate(() => history.length);

// The browser refuses both ways of copying, as a phone browser without a user grant may.
function refuseClipboard() {
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: { writeText: () => Promise.reject(new DOMException("Write permission denied.", "NotAllowedError")) },
  });
  document.execCommand = () => false;
}

describe("copilot hub tabs", () => {
  test("at 390 px: an unknown tab reads as the interview tab; switching replaces the entry", async () => {
    const { token } = await seededUser(service, 3);
    const app = await openApp(preview, service, { token, width: 390, height: 844, path: "/copilot?tab=foo" });
    const { page } = app;
    try {
      await page.getByTestId("hub-section-interview").waitFor();
      assert.equal(await page.getByTestId("hub-tab-interview").getAttribute("aria-selected"), "true");
      const length = await historyLength(page);

      await page.getByTestId("hub-tab-mock").click();
      await page.getByTestId("hub-section-mock").waitFor();
      assert.equal(tabQuery(page), "mock");
      await page.getByTestId("hub-tab-written").click();
      await page.getByTestId("hub-section-written").waitFor();
      assert.equal(tabQuery(page), "written");
      assert.equal(await historyLength(page), length);

      // Phones get the short texts and no points.
      assert.equal(await page.getByTestId("hub-card-written-desktop").locator("li").count(), 0);
      assert.match(await page.getByTestId("hub-section-written").textContent(), /Screenshots need the desktop app\./);
      assert.equal(await page.getByTestId("mobile-bottom-tabs").isVisible(), true);

      await page.getByRole("button", { name: /Assessment records/ }).click();
      await page.waitForURL((url) => url.pathname === "/written-test");
    } finally {
      await app.close();
    }
  });

  test("at 1024 px: the interview tab is the record list and the mock tab the card page", async () => {
    const { token } = await seededUser(service, 3);
    const app = await openApp(preview, service, { token, width: 1024, height: 800, path: "/copilot?tab=mock" });
    const { page } = app;
    try {
      await page.getByTestId("hub-section-mock").waitFor();
      // Wide screens get the long texts and the points.
      assert.equal(await page.getByTestId("hub-card-mock-practice").locator("li").count(), 2);
      const length = await historyLength(page);

      await page.getByTestId("hub-tab-interview").click();
      await page.getByTestId("record-list-interview").waitFor();
      await page.getByTestId("record-row").first().waitFor();
      assert.equal(tabQuery(page), "interview");
      assert.equal(await page.getByTestId("record-row").count(), 3);
      assert.equal(await historyLength(page), length);
      assert.equal(await page.getByTestId("hub-tab-mock").count(), 0);

      await page.goto(preview.baseUrl + "/copilot?tab=written");
      await page.getByTestId("record-list-writtenTest").waitFor();
      await page.getByText("No assessments yet").waitFor();
    } finally {
      await app.close();
    }
  });
});

describe("copilot hub inside the desktop app", () => {
  test("a 390 px window shows the cards with their long texts and no bottom tabs", async () => {
    const app = await openApp(preview, service, {
      width: 390,
      height: 844,
      path: "/copilot?tab=mock",
      beforeLoad: [[{ path: join(webDir, "e2e/fixtures/fake-host.js") }]],
    });
    try {
      const card = app.page.getByTestId("hub-card-mock-practice");
      await card.waitFor();
      assert.equal(await card.locator("li").count(), 2);
      assert.match(await card.textContent(), /Pick a position and answer the AI interviewer out loud\./);
      assert.equal(await app.page.getByTestId("mobile-bottom-tabs").isVisible(), false);
    } finally {
      await app.close();
    }
  });
});

describe("copilot hub actions", () => {
  test("signed out, starting asks for sign-in; the download needs no sign-in", async () => {
    const app = await openApp(preview, service, {
      width: 390,
      height: 844,
      path: "/copilot",
      beforeLoad: [[refuseClipboard]],
    });
    const { page } = app;
    try {
      await page.getByRole("button", { name: "Start Now" }).click();
      const signIn = page.getByRole("dialog", { name: "Sign in to continue" });
      await signIn.waitFor();
      assert.equal(new URL(page.url()).pathname, "/copilot");
      await page.keyboard.press("Escape");
      await signIn.waitFor({ state: "detached" });

      await page.getByRole("button", { name: /Interview records/ }).click();
      await page.getByRole("dialog", { name: "Sign in to continue" }).waitFor();
      await page.keyboard.press("Escape");

      // Copying refused: a warning, then the links to copy by hand.
      await page.getByTestId("hub-card-interview-desktop").getByRole("button", { name: "Download desktop app" }).click();
      await page.getByText("Couldn't copy automatically. Copy the links below instead.").waitFor();
      const dialog = page.getByTestId("desktop-download-dialog");
      await dialog.waitFor();
      assert.match(await dialog.textContent(), /Desktop download links/);
      const link = await dialog.getByRole("textbox", { name: "Download page" }).inputValue();
      assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/download\/$/);
    } finally {
      await app.close();
    }
  });

  test("with the clipboard granted the links are copied, and the copied address leads to the download page", async () => {
    const app = await openApp(preview, service, { width: 390, height: 844, path: "/copilot?tab=written" });
    const { page, context } = app;
    try {
      await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: preview.baseUrl });
      await page.getByRole("button", { name: "Download desktop app" }).click();
      await page.getByText("Download links copied. Open them on your computer.").waitFor();
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.match(copied, /\/download\/$/);
      assert.equal(await page.getByTestId("desktop-download-dialog").count(), 0);

      // The app stands in for the site here: its download address shows the download page.
      await page.goto(preview.baseUrl + new URL(copied).pathname);
      await page.waitForURL((url) => url.pathname === "/client-download");
    } finally {
      await app.close();
    }
  });
});
