// The session page while the service goes away and comes back, in the Chinese interface: one toast
// per kind of failure in the interface language, the header says the connection is being restored,
// a card whose answer failed offers Retry, and Retry works once the service is back.
// Needs the test build (npm run build:test), espeak-ng and sox. Run: node --test e2e/outage.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launchContext, startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";

const QUESTION = "Could you tell me about your last project?";
const TYPED = "How do you handle a flaky test?";
const work = mkdtempSync(join(tmpdir(), "brevanto-outage-e2e-"));
// A database file, so the service started again still knows the user and the record.
const serviceEnv = { BREVANTO_DB_PATH: join(work, "db", "service.sqlite3") };
let preview, service, wav;

before(async () => {
  const spoken = join(work, "spoken.wav");
  wav = join(work, "speech.wav");
  execFileSync("espeak-ng", ["-v", "en-us", "-s", "150", "-w", spoken, QUESTION]);
  execFileSync("sox", [spoken, "-b", "16", "-c", "1", wav, "pad", "0.5", "2.5"]);
  preview = await startPreview();
  service = await startTestService(preview.baseUrl, serviceEnv);
});

after(async () => {
  await service?.stop();
  await preview?.stop();
  rmSync(work, { recursive: true, force: true });
});

test("a service outage mid-session: one localized toast, restoring in the header, Retry on the failed card", async () => {
  const { token, user_id: userId } = await service.post("/__test/users", { member_days: 30 });
  const { record_id: recordId } = await service.post("/__test/records", { user_id: userId, status: 3, company: "Acme", position: "Backend", language_name: "英文" });
  await service.post("/__test/asr/transcript", { record_id: recordId, sentences: [QUESTION] });
  const session = await launchContext({
    viewport: { width: 1000, height: 800 },
    locale: "zh-CN",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--use-fake-device-for-media-stream",
      "--use-fake-ui-for-media-stream",
      `--use-file-for-fake-audio-capture=${wav}`,
      `--host-resolver-rules=MAP 127.0.0.1:8002 127.0.0.1:${service.port}`,
    ],
  });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  try {
    await session.context.grantPermissions(["microphone"], { origin: preview.baseUrl });
    await page.addInitScript((stored) => {
      localStorage.setItem("authing_token", stored);
      localStorage.setItem("brevanto_ui_language", "zh");
      localStorage.setItem("interviewAudioPreferences", JSON.stringify({ sourceMode: 2 }));
    }, token);
    await page.goto(`${preview.baseUrl}/interview/${recordId}`);
    const screen = page.getByTestId("interview-session");
    await page.getByTestId("start-session").click();
    await page.waitForSelector('[data-testid="interview-session"][data-status="live"]', { timeout: 15_000 });
    const status = page.getByTestId("session-status");
    const liveText = await status.textContent();
    await page.getByTestId("answer").first().waitFor({ timeout: 45_000 });

    // Every toast shown from here on, and the most shown at once.
    await page.evaluate(() => {
      window.__toasts = { most: 0, texts: new Set() };
      setInterval(() => {
        const shown = [...document.querySelectorAll("[data-sonner-toast]")];
        window.__toasts.most = Math.max(window.__toasts.most, shown.length);
        for (const toast of shown) window.__toasts.texts.add(toast.textContent);
      }, 100);
    });
    await service.stop();
    await status.getByText("正在恢复连接…").waitFor({ timeout: 15_000 });
    // Recognition keeps trying to reconnect meanwhile; each attempt fails again.
    await page.waitForTimeout(8_000);
    const toasts = await page.evaluate(() => ({ most: window.__toasts.most, texts: [...window.__toasts.texts] }));
    assert.equal(toasts.most, 1, `toasts: ${toasts.texts}`);
    assert.ok(toasts.texts.length > 0 && toasts.texts.every((text) => /无法连接/.test(text)), `toasts: ${toasts.texts}`);

    await page.getByTestId("typed-question").fill(TYPED);
    await page.getByTestId("send-typed-question").click();
    const card = page.getByTestId("qa-card").filter({ hasText: TYPED });
    const alert = card.getByRole("alert");
    await alert.waitFor({ timeout: 10_000 });
    assert.equal(await alert.textContent(), "无法连接到服务器");
    assert.equal(await page.getByText(/Failed to fetch|Load failed/).count(), 0, "no engine text anywhere");
    await page.screenshot({ path: join(process.env.E2E_SHOTS_DIR ?? work, "outage-zh.png") });

    service = await startTestService(preview.baseUrl, { ...serviceEnv, BREVANTO_SERVICE_PORT: String(service.port) });
    await status.getByText("正在恢复连接…").waitFor({ state: "detached", timeout: 15_000 });
    assert.equal(await status.textContent(), liveText);
    await card.getByTestId("answer-retry").click();
    await card.getByTestId("answer").waitFor({ timeout: 15_000 });
    assert.equal(await card.getByRole("alert").count(), 0);
    assert.equal(await screen.getAttribute("data-status"), "live");
  } finally {
    await session.close();
  }
});
