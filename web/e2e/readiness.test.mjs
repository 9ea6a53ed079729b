// The checks a ready session page shows in Chromium against the substitute service: the readiness
// notice for a low balance and for a membership about to end (set through the service's test
// controls), the pre-start checklist of a browser, and the microphone audio check passing from a
// fake microphone playing a tone. Screenshots go to e2e/screenshots/.
// Needs `npm run build:test` and sox. Run: node --test e2e/readiness.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { CHROMIUM_ARGS, launchContext, startPreview, webDir } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";

const shots = join(webDir, "e2e", "screenshots");
mkdirSync(shots, { recursive: true });
const work = mkdtempSync(join(tmpdir(), "brevanto-readiness-e2e-"));
let preview, service, tone;

before(async () => {
  tone = join(work, "tone.wav");
  // Half a second of quiet, then a steady tone: the row must wait for the signal, then pass.
  execFileSync("sox", ["-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "6", "sine", "440", "vol", "0.3", "pad", "0.5", "0"]);
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});

after(async () => {
  await service?.stop();
  await preview?.stop();
  rmSync(work, { recursive: true, force: true });
});

/** A signed-in ready session; `account` sets the balance and membership through the test controls. */
async function openReadySession({ account, language = "en", theme = "light", width = 1000, mode = 2, interviewType = 1 } = {}) {
  const { token, user_id: userId } = await service.post("/__test/users", {});
  if (account) await service.post("/__test/users/account", { user_id: userId, ...account });
  const { record_id: recordId } = await service.post("/__test/records", {
    user_id: userId,
    status: 3,
    interview_type: interviewType,
    company: "Acme",
    position: "Backend engineer",
    language_name: "英文",
  });
  const session = await launchContext({
    viewport: { width, height: 900 },
    locale: language === "zh" ? "zh-CN" : "en-US",
    args: [
      ...CHROMIUM_ARGS,
      "--use-fake-device-for-media-stream",
      "--use-fake-ui-for-media-stream",
      `--use-file-for-fake-audio-capture=${tone}`,
      `--host-resolver-rules=MAP 127.0.0.1:8002 127.0.0.1:${service.port}`,
    ],
  });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await session.context.grantPermissions(["microphone"], { origin: preview.baseUrl });
  await page.addInitScript(
    ([stored, storedLanguage, storedTheme, sourceMode]) => {
      localStorage.setItem("authing_token", stored);
      localStorage.setItem("brevanto_ui_language", storedLanguage);
      localStorage.setItem("app_theme", storedTheme);
      localStorage.setItem("interviewAudioPreferences", JSON.stringify({ sourceMode }));
    },
    [token, language, theme, mode],
  );
  const notices = [];
  page.on("response", (response) => {
    if (new URL(response.url()).pathname === "/copilot/readiness_notice") notices.push(response.status());
  });
  await page.goto(`${preview.baseUrl}/interview/${recordId}`);
  await page.waitForSelector('[data-testid="interview-session"][data-status="ready"]');
  await page.getByTestId("pre-start-check").waitFor();
  return { page, userId, notices, close: session.close };
}

describe("readiness notice", () => {
  test("warns about a low balance with its points cut to two decimals and leads to the charge page", async () => {
    const s = await openReadySession({ account: { remain_points: 12.349, membership_expires_at: null } });
    try {
      const notice = s.page.getByTestId("readiness-notice");
      await notice.waitFor();
      assert.equal(await notice.getAttribute("data-reasons"), "low_points");
      assert.match(await notice.textContent(), /points left: 12\.34\)/);
      await s.page.screenshot({ path: join(shots, "readiness-low-balance-en.png") });
      await notice.getByRole("button", { name: "Add credits" }).click();
      await s.page.waitForURL(/\/charge$/);
      await s.page.getByTestId("charge-page").waitFor();
    } finally {
      await s.close();
    }
  });

  test("warns about a membership that is about to end and offers renewal, in Chinese too", async () => {
    for (const language of ["en", "zh"]) {
      const s = await openReadySession({
        account: { remain_points: 500, membership_expires_in: 24 * 3600 },
        language,
        theme: language === "zh" ? "dark" : "light",
      });
      try {
        const notice = s.page.getByTestId("readiness-notice");
        await notice.waitFor();
        assert.equal(await notice.getAttribute("data-reasons"), "membership_expiring");
        const text = await notice.textContent();
        assert.match(text, language === "en" ? /Your Pro membership expires on .*\d{4}/ : /Pro 会员将于.*\d{4}.*到期/);
        const button = language === "en" ? "Renew Pro" : "续费 Pro";
        await notice.getByRole("button", { name: button }).waitFor();
        await s.page.screenshot({ path: join(shots, `readiness-expiring-${language}.png`) });
      } finally {
        await s.close();
      }
    }
  });

  // The phone's ready screen lists the checks for written tests; an interview there has its microphone note instead.
  test("on a phone the button goes below the text and the checklist hides its refresh button", async () => {
    const s = await openReadySession({ account: { remain_points: 1, membership_expires_at: null }, width: 390, interviewType: 2 });
    try {
      const notice = s.page.getByTestId("readiness-notice");
      await notice.waitFor();
      const text = await notice.locator("p[data-reason]").boundingBox();
      const button = await s.page.getByTestId("readiness-notice-action").boundingBox();
      assert.ok(button.y >= text.y + text.height, `button ${JSON.stringify(button)} below text ${JSON.stringify(text)}`);
      assert.equal(await s.page.getByTestId("pre-start-refresh").isVisible(), false);
      const overflow = await s.page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.equal(overflow, 0);
      await s.page.screenshot({ path: join(shots, "readiness-phone-en.png") });
    } finally {
      await s.close();
    }
  });

  test("shows nothing for an active member with a balance, and nothing when the service fails", async () => {
    const s = await openReadySession({ account: { remain_points: 500, membership_expires_in: 30 * 86400 } });
    try {
      await s.page.waitForFunction(() => true);
      for (let i = 0; i < 50 && s.notices.length === 0; i++) await s.page.waitForTimeout(100);
      assert.deepEqual(s.notices, [200]);
      assert.equal(await s.page.getByTestId("readiness-notice").count(), 0);
    } finally {
      await s.close();
    }

    const failing = await openReadySession({ account: { remain_points: 1, membership_expires_at: null } });
    try {
      await failing.page.getByTestId("readiness-notice").waitFor();
      await service.post("/__test/failures", { path: "/copilot/readiness_notice", status: 500, code: 1005, message: "down" });
      // Focus brings a refresh; a failed refresh hides the notice shown before.
      await failing.page.evaluate(() => window.dispatchEvent(new Event("focus")));
      await failing.page.getByTestId("readiness-notice").waitFor({ state: "detached" });
    } finally {
      await service.post("/__test/failures/clear", {});
      await failing.close();
    }
  });
});

describe("checks before the start in a browser", () => {
  test("the checklist has one desktop item, suggested", async () => {
    const s = await openReadySession();
    try {
      const items = s.page.locator('[data-testid^="pre-start-item-"]');
      assert.equal(await items.count(), 1);
      assert.equal(await items.first().getAttribute("data-testid"), "pre-start-item-desktop");
      assert.equal(await items.first().getAttribute("data-status"), "attention");
      assert.match(await items.first().textContent(), /Suggested/);
      assert.match(await s.page.getByTestId("pre-start-summary").textContent(), /0\/1 ready/);
    } finally {
      await s.close();
    }
  });

  test("the microphone check passes from a fake microphone's tone, and stopping settles the row", async () => {
    for (const [language, theme] of [
      ["en", "light"],
      ["zh", "dark"],
    ]) {
      const s = await openReadySession({ language, theme });
      try {
        await s.page.getByTestId("open-audio-check").click();
        const dialog = s.page.getByTestId("audio-check-dialog");
        await dialog.waitFor();
        assert.equal(await dialog.getByTestId("audio-check-system").count(), 0, "microphone mode checks only the microphone");
        const row = dialog.getByTestId("audio-check-microphone");
        assert.equal(await row.getAttribute("data-status"), "idle");
        await dialog.getByTestId("audio-check-microphone-toggle").click();
        await s.page.waitForSelector('[data-testid="audio-check-microphone"][data-status="passed"]', { timeout: 10_000 });
        const level = Number(await row.getByRole("meter").getAttribute("aria-valuenow"));
        assert.ok(level > 0, `the meter moves (${level})`);
        await s.page.screenshot({ path: join(shots, `audio-check-passed-${language}-${theme}.png`) });

        await dialog.getByTestId("audio-check-microphone-toggle").click();
        assert.equal(await row.getAttribute("data-status"), "passed");
        await s.page.keyboard.press("Escape");
        await dialog.waitFor({ state: "detached" });
      } finally {
        await s.close();
      }
    }
  });

  test("in system-audio mode the check has both rows and both device pickers", async () => {
    const s = await openReadySession({ mode: 1 });
    try {
      await s.page.getByTestId("pre-start-check").waitFor();
      await s.page.getByTestId("open-audio-check").click();
      const dialog = s.page.getByTestId("audio-check-dialog");
      await dialog.getByTestId("audio-check-system").waitFor();
      await dialog.getByTestId("audio-check-microphone").waitFor();
      await dialog.getByTestId("device-select-system").waitFor();
      await dialog.getByTestId("device-select-microphone").waitFor();
      await s.page.screenshot({ path: join(shots, "audio-check-system-mode-en.png") });
    } finally {
      await s.close();
    }
  });
});

describe("the recording line", () => {
  test("shows the microphone chip with a moving meter while the session records, and its device list", async () => {
    const s = await openReadySession();
    try {
      await s.page.getByTestId("start-session").click();
      await s.page.waitForSelector('[data-testid="interview-session"][data-status="live"]', { timeout: 15_000 });
      const chip = s.page.getByTestId("device-chip-microphone");
      await chip.waitFor();
      assert.equal(await s.page.getByTestId("device-chip-system").count(), 0);
      await s.page.waitForFunction(
        () => Number(document.querySelector('[data-testid="device-chip-microphone"] [role="meter"]')?.getAttribute("aria-valuenow")) > 0,
        null,
        { timeout: 10_000 },
      );
      // The pre-start panels belong to the ready state only.
      assert.equal(await s.page.getByTestId("pre-start-check").count(), 0);
      await chip.click();
      const popover = s.page.getByTestId("device-popover-microphone");
      await popover.waitFor();
      assert.equal(await popover.locator('button[aria-pressed="true"]').count(), 1);
      await s.page.screenshot({ path: join(shots, "recording-line-en.png") });

      await s.page.keyboard.press("Escape");
      await s.page.getByTestId("open-audio-check").click();
      await s.page.getByTestId("audio-check-dialog").getByText(/using your audio devices/).waitFor();
      assert.equal(await s.page.getByTestId("audio-check-panel").count(), 0, "no second capture while the session records");
    } finally {
      await s.close();
    }
  });
});
