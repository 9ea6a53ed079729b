// The session page in Chromium against the substitute service: a fake microphone plays a question
// spoken by espeak-ng, the page starts the record once capture runs, the recognized question is
// answered in its card, and pause, keep-alive and finish keep their order.
// Needs the test build (npm run build:test), espeak-ng and sox. Run: node --test e2e/session.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchContext, startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";

const QUESTION = "Could you tell me about your last project?";
const ANSWER = "I led the **payments** rewrite.";
const work = mkdtempSync(join(tmpdir(), "brevanto-session-e2e-"));
let preview, service, wav;

function makeSpeechWav() {
  const spoken = join(work, "spoken.wav");
  const padded = join(work, "speech.wav");
  execFileSync("espeak-ng", ["-v", "en-us", "-s", "150", "-w", spoken, QUESTION]);
  execFileSync("sox", [spoken, "-b", "16", "-c", "1", padded, "pad", "0.5", "2.5"]);
  return padded;
}

before(async () => {
  wav = makeSpeechWav();
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});

after(async () => {
  await service?.stop();
  await preview?.stop();
  rmSync(work, { recursive: true, force: true });
});

async function openSession({ status = 3, clock = false } = {}) {
  const { token, user_id: userId } = await service.post("/__test/users", { member_days: 30 });
  const { record_id: recordId } = await service.post("/__test/records", {
    user_id: userId,
    status,
    company: "Acme",
    position: "Backend engineer",
    language_name: "英文",
  });
  await service.post("/__test/asr/transcript", { record_id: recordId, sentences: [QUESTION] });
  const session = await launchContext({
    viewport: { width: 1000, height: 800 },
    locale: "en-US",
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--use-fake-device-for-media-stream",
      "--use-fake-ui-for-media-stream",
      `--use-file-for-fake-audio-capture=${wav}`,
      "--autoplay-policy=no-user-gesture-required",
      `--host-resolver-rules=MAP 127.0.0.1:8002 127.0.0.1:${service.port}`,
    ],
  });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await session.context.grantPermissions(["microphone"], { origin: preview.baseUrl });
  const requests = [];
  page.on("request", (request) => {
    const url = new URL(request.url());
    if (url.pathname.startsWith("/copilot/")) requests.push({ path: url.pathname, at: Date.now() });
  });
  await page.addInitScript((stored) => {
    localStorage.setItem("authing_token", stored);
    localStorage.setItem("brevanto_ui_language", "en");
    localStorage.setItem("interviewAudioPreferences", JSON.stringify({ sourceMode: 2 }));
    // When the fake microphone delivered its stream: the start must come after it.
    const original = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
    navigator.mediaDevices.getUserMedia = async (constraints) => {
      const stream = await original(constraints);
      window.__captureAt = Date.now();
      return stream;
    };
  }, token);
  if (clock) await page.clock.install();
  await page.goto(`${preview.baseUrl}/interview/${recordId}`);
  await page.getByTestId("interview-session").waitFor();
  const count = (path) => requests.filter((r) => r.path === path).length;
  return { page, recordId, requests, count, close: session.close };
}

const statusOf = (page) => page.getByTestId("interview-session").getAttribute("data-status");

async function waitForStatus(page, status) {
  await page.waitForSelector(`[data-testid="interview-session"][data-status="${status}"]`, { timeout: 15_000 });
}

async function asrSession(recordId) {
  const { sessions } = await (await fetch(`${service.base}/__test/asr/sessions`)).json();
  return sessions.filter((s) => s.record_id === String(recordId));
}

describe("session page", () => {
  test("starts the record after capture and answers the spoken question", async () => {
    await service.post("/__test/question_script", { question: QUESTION, answer: ANSWER, delay_ms: 5 });
    const s = await openSession();
    try {
      assert.equal(await statusOf(s.page), "ready");
      await s.page.getByTestId("start-session").click();
      await waitForStatus(s.page, "live");
      await s.page.getByTestId("audio-disconnected").waitFor({ state: "detached" });
      const started = s.requests.find((r) => r.path === "/copilot/start");
      const captureAt = await s.page.evaluate(() => window.__captureAt);
      assert.ok(started && captureAt && started.at >= captureAt, `start ${started?.at} after capture ${captureAt}`);
      assert.equal(s.count("/copilot/start"), 1);

      const card = s.page.getByTestId("qa-card").first();
      await card.getByTestId("question").filter({ hasText: QUESTION }).waitFor({ timeout: 30_000 });
      await card.getByTestId("answer").filter({ hasText: "payments" }).waitFor({ timeout: 15_000 });
      assert.equal(await card.locator("strong").first().textContent(), "payments");
    } finally {
      await s.close();
    }
  });

  test("keeps the record alive every 30 s", async () => {
    const s = await openSession({ status: 1, clock: true });
    try {
      await waitForStatus(s.page, "live");
      // Reopening a running record starts no capture by itself.
      await s.page.getByTestId("audio-disconnected").waitFor();
      assert.equal(s.count("/copilot/update_time"), 0);
      await s.page.clock.fastForward(30_000);
      await s.page.waitForTimeout(300);
      assert.equal(s.count("/copilot/update_time"), 1);
      await s.page.clock.fastForward(30_000);
      await s.page.waitForTimeout(300);
      assert.equal(s.count("/copilot/update_time"), 2);
    } finally {
      await s.close();
    }
  });

  test("two pause presses within 300 ms act once and stop the audio", async () => {
    const s = await openSession();
    try {
      await s.page.getByTestId("start-session").click();
      await waitForStatus(s.page, "live");
      await s.page.waitForFunction(() => window.__captureAt !== undefined);
      // Wait until audio reaches the service, so the pause has something to stop.
      for (let i = 0; i < 50 && !(await asrSession(s.recordId)).some((x) => x.bytes_received > 0); i++) {
        await s.page.waitForTimeout(200);
      }
      await s.page.getByTestId("pause-session").evaluate((button) => {
        button.click();
        button.click();
      });
      await waitForStatus(s.page, "paused");
      await s.page.getByTestId("pause-session").filter({ hasText: "Resume" }).waitFor();
      await s.page.waitForTimeout(500);
      const frozen = (await asrSession(s.recordId)).reduce((n, x) => n + x.bytes_received, 0);
      await s.page.waitForTimeout(1500);
      const later = (await asrSession(s.recordId)).reduce((n, x) => n + x.bytes_received, 0);
      assert.equal(later, frozen, "no audio reaches recognition while paused");

      await s.page.getByTestId("pause-session").click();
      await waitForStatus(s.page, "live");
    } finally {
      await s.close();
    }
  });

  test("a finish pressed during the pause drain waits for it, then ends the record once", async () => {
    const s = await openSession();
    try {
      await s.page.getByTestId("start-session").click();
      await waitForStatus(s.page, "live");
      await s.page.evaluate(() => {
        document.querySelector('[data-testid="pause-session"]').click();
        document.querySelector('[data-testid="finish-session"]').click();
      });
      await waitForStatus(s.page, "finished");
      assert.equal(s.count("/copilot/finish"), 1);
      const detail = await (
        await fetch(`${service.base}/copilot/detail?record_id=${s.recordId}`, {
          headers: { "jwt-token": await s.page.evaluate(() => localStorage.getItem("authing_token")) },
        })
      ).json();
      assert.equal(detail.info.status, 2);
      assert.ok((await asrSession(s.recordId)).every((x) => x.finished || !x.started), "recognition finished");
    } finally {
      await s.close();
    }
  });

  test("an answer streaming while the window narrows to the phone layout goes on to its end, asked once", async () => {
    const s = await openSession({ status: 1 });
    try {
      await waitForStatus(s.page, "live");
      const typed = "How would you plan a migration?";
      const parts = Array.from({ length: 12 }, (_, i) => `Part ${i + 1} of the plan.`);
      await service.post("/__test/question_script", { question: typed, answer: parts.join(" "), chunk_size: 6, delay_ms: 60 });
      await s.page.getByTestId("typed-question").fill(typed);
      await s.page.getByTestId("send-typed-question").click();
      const answer = () => s.page.getByTestId("qa-card").filter({ hasText: typed }).getByTestId("answer");
      await answer().filter({ hasText: "Part 1 " }).waitFor({ timeout: 10_000 });
      assert.ok(!(await answer().textContent()).includes(parts.at(-1)), "the answer is still streaming");

      await s.page.setViewportSize({ width: 390, height: 800 });
      await answer().filter({ hasText: parts.at(-1) }).waitFor({ timeout: 15_000 });
      assert.equal((await answer().getByTestId("markdown-content").textContent()).trim(), parts.join(" "));
      assert.equal(s.count("/copilot/question"), 1);
      assert.equal(await s.page.getByTestId("qa-card").filter({ hasText: typed }).getByRole("alert").count(), 0);
    } finally {
      await s.close();
    }
  });

  test("a failed finish is shown and the session stays live", async () => {
    const s = await openSession({ status: 1 });
    try {
      await waitForStatus(s.page, "live");
      await service.post("/__test/failures", { path: "/copilot/finish", status: 500, code: 1005, message: "Finish exploded" });
      await s.page.getByTestId("finish-session").click();
      await s.page.getByText("Could not end the interview").waitFor({ timeout: 10_000 });
      assert.equal(await statusOf(s.page), "live");
      await s.page.getByTestId("finish-session").click();
      await waitForStatus(s.page, "finished");
      assert.equal(s.count("/copilot/finish"), 2);
    } finally {
      await s.close();
    }
  });
});
