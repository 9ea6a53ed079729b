// Written tests in Chromium against the substitute service: starting one from "/written-test"
// through its dialog (and a refused start showing one toast), and the session page of a written
// test with the fake desktop host delivering a picture: the card's stages, the toolbar in
// multi-image mode, the triple-click pill, and the browser's desktop-only hint. Screenshots of
// both languages and themes go to e2e/screenshots/.
// Needs `npm run build:test`. Run: node --test e2e/written-test.test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startPreview, webDir } from "./lib/harness.mjs";
import { launchMapped, startTestService } from "./lib/answersService.mjs";

const jpeg = createRequire(import.meta.url)("jpeg-js");
const shots = join(webDir, "e2e", "screenshots");
mkdirSync(shots, { recursive: true });
let preview, service;

before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});

after(async () => {
  await service?.stop();
  await preview?.stop();
});

/** A small picture with a dark band on white, as a host screenshot event carries it. */
function screenshotBytes() {
  const width = 320;
  const height = 120;
  const data = Buffer.alloc(width * height * 4, 255);
  for (let y = 50; y < 70; y++) for (let x = 40; x < 280; x++) data.fill(20, (y * width + x) * 4, (y * width + x) * 4 + 3);
  return [...jpeg.encode({ data, width, height }, 80).data];
}

async function openPage({ path, language = "en", theme = "light", width = 1280, host = false, user }) {
  const { token, user_id: userId } = user ?? (await service.post("/__test/users", { member_days: 30 }));
  const session = await launchMapped(service.port, { viewport: { width, height: 900 }, locale: language === "zh" ? "zh-CN" : "en-US" });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  if (host) {
    await page.addInitScript((stored) => {
      window.__BREVANTO_FAKE_OPTIONS__ = { storedToken: stored };
    }, token);
    await page.addInitScript({ path: join(webDir, "e2e/fixtures/fake-host.js") });
  }
  await page.addInitScript(
    ([stored, storedLanguage, storedTheme, inHost]) => {
      if (!inHost) localStorage.setItem("authing_token", stored);
      localStorage.setItem("brevanto_ui_language", storedLanguage);
      localStorage.setItem("app_theme", storedTheme);
    },
    [token, language, theme, host],
  );
  await page.goto(preview.baseUrl + path);
  return { page, token, userId, close: session.close };
}

describe("starting a written test", () => {
  test("from the list by clicks, landing on its session page marked as a written test", async () => {
    const s = await openPage({ path: "/written-test" });
    try {
      await s.page.getByTestId("record-list-start").click();
      const dialog = s.page.getByTestId("start-written-test-dialog");
      await dialog.waitFor();
      await s.page.screenshot({ path: join(shots, "written-test-start-dialog-en.png") });
      await s.page.getByTestId("written-test-company").fill("Acme");
      await s.page.getByTestId("job-picker-trigger").click();
      await s.page.getByTestId("job-picker-custom").click();
      await s.page.getByTestId("job-picker-custom-input").fill("Data analyst");
      await s.page.getByTestId("written-test-submit").click();
      await s.page.waitForURL(/\/interview\/\d+\?source=written-test$/);
      await s.page.waitForSelector('[data-testid="interview-session"][data-status="ready"]');
      assert.equal(await s.page.getByTestId("start-session").textContent(), "Start assessment");
      // A browser cannot take screenshots: starting says where written tests run.
      await s.page.getByTestId("start-session").click();
      await s.page.getByText("Written tests run in the desktop app.").waitFor();

      await s.page.goBack();
      await s.page.getByTestId("record-list-writtenTest").getByText("Acme").first().waitFor();
      await s.page.screenshot({ path: join(shots, "written-test-list-en.png") });
      // A row opens its record as a written test too.
      await s.page.getByTestId("record-list-writtenTest").getByText("Acme").first().click();
      await s.page.waitForURL(/\/interview\/\d+\?source=written-test$/);
    } finally {
      await s.close();
    }
  });

  test("a refused start shows one toast and keeps the dialog with its values", async () => {
    const s = await openPage({ path: "/written-test", language: "zh", theme: "dark" });
    try {
      await service.post("/__test/failures", { path: "/copilot/create", status: 400, code: 4321, message: "公司名称过长" });
      await s.page.getByTestId("record-list-start").click();
      await s.page.getByTestId("written-test-company").fill("Acme");
      await s.page.getByTestId("job-picker-trigger").click();
      await s.page.getByTestId("job-picker-custom").click();
      await s.page.getByTestId("job-picker-custom-input").fill("数据分析师");
      await s.page.getByTestId("written-test-submit").click();
      await s.page.locator("[data-sonner-toast]").first().waitFor();
      await s.page.waitForTimeout(800);
      assert.equal(await s.page.locator("[data-sonner-toast]").count(), 1);
      assert.match(await s.page.locator("[data-sonner-toast]").textContent(), /公司名称过长/);
      assert.equal(await s.page.getByTestId("written-test-company").inputValue(), "Acme");
      await s.page.screenshot({ path: join(shots, "written-test-start-refused-zh-dark.png") });
    } finally {
      await s.close();
    }
  });

  test("the list on a phone, in Chinese", async () => {
    const user = await service.post("/__test/users", {});
    await service.post("/__test/records/bulk", { user_id: user.user_id, count: 3, interview_type: 2 });
    const s = await openPage({ path: "/written-test", language: "zh", width: 390, user });
    try {
      await s.page.getByTestId("record-list-writtenTest").getByText("Acme 1").waitFor();
      await s.page.screenshot({ path: join(shots, "written-test-list-390-zh.png") });
      await s.page.getByTestId("record-list-writtenTest").getByText("Acme 1").click();
      await s.page.waitForURL(/\/interview\/\d+\?source=written-test$/);
    } finally {
      await s.close();
    }
  });
});

describe("the session page of a written test", () => {
  for (const [language, theme] of [
    ["en", "light"],
    ["zh", "dark"],
  ]) {
    test(`in the fake host (${language}, ${theme}): a picture goes uploading → thinking → answer; multi-image and triple-click states`, async () => {
      const user = await service.post("/__test/users", { member_days: 30 });
      const { record_id: recordId } = await service.post("/__test/records", {
        user_id: user.user_id,
        interview_type: 2,
        status: 3,
        company: "Acme",
        position: "Data analyst",
      });
      const s = await openPage({ path: `/interview/${recordId}?source=written-test`, language, theme, host: true, user });
      try {
        await s.page.waitForSelector('[data-testid="interview-session"][data-status="ready"]');
        await s.page.getByTestId("start-session").click();
        await s.page.waitForSelector('[data-testid="interview-session"][data-status="live"]');
        await s.page.getByTestId("screenshot-toolbar").waitFor();
        await s.page.waitForFunction(() => window.__BREVANTO_FAKE__.callsOf("start_triple_click_monitoring").length === 1);
        const registered = await s.page.evaluate(() =>
          window.__BREVANTO_FAKE__.callsOf("plugin:global-shortcut|register").map((call) => call.args.shortcuts[0]),
        );
        // The session's own scope, beside whatever the window's global scope holds.
        for (const shortcut of ["Control+Q", "Control+B", "Control+Alt+A"]) assert.ok(registered.includes(shortcut), JSON.stringify(registered));
        await s.page.evaluate(() =>
          window.__BREVANTO_FAKE__.deliver("triple-click-status-changed", { enabled: true, monitoring: true, phase: "ready", message: null }),
        );

        await service.post("/__test/question_script", { stream: "vision", delay_ms: 150, chunk_size: 16 });
        const stages = s.page.evaluate(
          () =>
            new Promise((resolve) => {
              const seen = [];
              const observer = new MutationObserver(() => {
                const card = document.querySelector('[data-testid="qa-card"]');
                const stage = card?.querySelector('[data-testid="vision-stage"]')?.dataset.stage;
                const state = card?.querySelector('[data-testid="answer"]') ? "answer" : stage;
                if (state && seen.at(-1) !== state) seen.push(state);
                if (state === "answer") {
                  observer.disconnect();
                  resolve(seen);
                }
              });
              observer.observe(document.body, { subtree: true, childList: true, attributes: true });
            }),
        );
        const bytes = screenshotBytes();
        assert.ok(await s.page.evaluate((image_data) => window.__BREVANTO_FAKE__.deliver("screenshot-captured", { image_data }), bytes));
        assert.deepEqual(await stages, ["uploading", "aiThinking", "answer"]);
        await s.page.getByTestId("answer").getByText("320×120").waitFor();

        await s.page.getByTestId("multi-image").click();
        await s.page.evaluate((image_data) => window.__BREVANTO_FAKE__.deliver("screenshot-captured", { image_data }), bytes);
        await s.page.getByTestId("multi-image-count").filter({ hasText: "1" }).waitFor();
        await s.page.evaluate(() =>
          window.__BREVANTO_FAKE__.deliver("triple-click-status-changed", {
            enabled: true,
            monitoring: true,
            phase: "waiting-second-point",
            message: null,
          }),
        );
        await s.page.locator('[data-testid="triple-click-status"][data-tone="warning"]').waitFor();
        // The toasts of the switches would cover the toolbar in the picture.
        await s.page.addStyleTag({ content: "[data-sonner-toaster] { display: none !important; }" });
        await s.page.screenshot({ path: join(shots, `written-test-session-${language}-${theme}.png`) });
      } finally {
        await s.close();
      }
    });
  }

  test("in a browser the toolbar says screenshots need the desktop app, and the hint can be closed", async () => {
    const user = await service.post("/__test/users", {});
    const { record_id: recordId } = await service.post("/__test/records", { user_id: user.user_id, interview_type: 2, status: 1 });
    const s = await openPage({ path: `/interview/${recordId}?source=written-test`, user });
    try {
      const hint = s.page.getByTestId("screenshot-desktop-hint");
      await hint.waitFor();
      await s.page.screenshot({ path: join(shots, "written-test-session-browser-en.png") });
      await hint.getByRole("button", { name: "Close" }).click();
      await hint.waitFor({ state: "detached" });
    } finally {
      await s.close();
    }
  });
});
