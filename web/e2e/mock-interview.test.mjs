// A voice mock interview in Chromium against the substitute service: the fake microphone plays a
// WAV spoken by espeak-ng, the service's recogniser turns it into its scripted sentence, the
// interviewer answers on the chat stream and every interviewer turn is read aloud through an audio
// element. Needs espeak-ng and sox, and the test build: `npm run build:test`, then
// `node --test e2e/mock-interview.test.mjs`.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { CHROMIUM_ARGS, launchContext, startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";

const work = mkdtempSync(join(tmpdir(), "brevanto-mock-e2e-"));
let preview, service, wav;

function makeAnswerWav() {
  const spoken = join(work, "spoken.wav");
  const padded = join(work, "answer.wav");
  execFileSync("espeak-ng", ["-v", "en-us", "-s", "150", "-w", spoken, "I led the payments team and rebuilt our billing service."]);
  execFileSync("sox", [spoken, "-b", "16", "-c", "1", padded, "pad", "1", "2.5"]);
  return padded;
}

before(async () => {
  wav = makeAnswerWav();
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});
after(async () => {
  await service?.stop();
  await preview?.stop();
  rmSync(work, { recursive: true, force: true });
});

/** Chromium with the fake microphone, sound not muted, and a record of what audio elements played. */
async function openBrowser({ viewport = { width: 1280, height: 860 } } = {}) {
  const session = await launchContext({
    args: [
      ...CHROMIUM_ARGS,
      `--host-resolver-rules=MAP 127.0.0.1:8002 127.0.0.1:${service.port}`,
      "--autoplay-policy=no-user-gesture-required",
      "--use-fake-device-for-media-stream",
      "--use-fake-ui-for-media-stream",
      `--use-file-for-fake-audio-capture=${wav}`,
    ],
    ignoreDefaultArgs: ["--mute-audio"],
    viewport,
    hasTouch: viewport.width < 768,
  });
  await session.context.addInitScript(() => {
    window.__audio = { plays: 0, maxTime: 0 };
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function (...args) {
      // The side panel's looping video is not speech.
      if (this instanceof HTMLVideoElement) return play.apply(this, args);
      window.__audio.plays += 1;
      this.addEventListener("timeupdate", () => {
        window.__audio.maxTime = Math.max(window.__audio.maxTime, this.currentTime);
      });
      return play.apply(this, args);
    };
  });
  return session;
}

async function pageAs(context, token) {
  const page = await context.newPage();
  await page.addInitScript((stored) => {
    localStorage.setItem("authing_token", stored);
    localStorage.setItem("brevanto_ui_language", "en");
  }, token);
  return page;
}

/** Two earlier interviews, ended through the service, so the list starts at 2. */
async function userWithTwoInterviews() {
  const { token } = await service.post("/__test/users", {});
  for (const position of ["Data Scientist", "Product Manager"]) {
    const { session_id: id } = await service.post("/realtime_mock/sessions", { position }, token);
    await service.post("/realtime_mock/finish", { record_id: id }, token);
  }
  return token;
}

const assistantTurns = (page) => page.getByTestId("mock-assistant");

describe("mock interview", () => {
  test("start by position, hear the welcome, answer by voice, reload, end, and read the report", async () => {
    const token = await userWithTwoInterviews();
    const browser = await openBrowser();
    try {
      const page = await pageAs(browser.context, token);
      await page.goto(`${preview.baseUrl}/mock-interview`);
      await page.getByTestId("mock-record-row").first().waitFor();
      assert.equal(await page.getByTestId("mock-record-row").count(), 2);

      await page.getByRole("button", { name: "Start mock interview" }).first().click();
      await page.waitForURL(/\/mock-interview-start/);
      await page.getByTestId("mock-position-search").fill("backend");
      await page.getByTestId("mock-position").first().click();
      await page.screenshot({ path: join(tmpdir(), "mock-interview-start.png") });
      const position = await page.getByTestId("mock-selected").textContent();
      await page.getByTestId("mock-start").click();
      await page.waitForURL((url) => decodeURIComponent(url.pathname) === `/mock-interview/${position}`);

      await assistantTurns(page).first().waitFor({ timeout: 20_000 });
      assert.match(await assistantTurns(page).first().textContent(), new RegExp(`interviewer for the ${position} role`));
      await page.waitForFunction(() => window.__audio.plays > 0 && window.__audio.maxTime > 0.3, null, { timeout: 20_000 });
      // The side panel's interviewer video, made at build time, loads and loops without sound.
      await page.waitForFunction(
        () => {
          const video = document.querySelector('[data-testid="mock-interviewer-video"]');
          return video && video.readyState >= 2 && !video.paused && video.currentTime > 0;
        },
        null,
        { timeout: 15_000 },
      );
      assert.deepEqual(
        await page.getByTestId("mock-interviewer-video").evaluate((v) => ({ loop: v.loop, muted: v.muted, width: v.videoWidth })),
        { loop: true, muted: true, width: 320 },
      );
      await page.screenshot({ path: join(tmpdir(), "mock-interview-welcome.png") });

      // One spoken answer: the scripted sentence comes back, the interviewer reacts with the next question.
      await page.waitForFunction(() => !document.querySelector('[data-testid="mock-talk"]')?.disabled, null, { timeout: 20_000 });
      await page.getByTestId("mock-talk").click();
      await page.getByTestId("mock-user").first().waitFor({ timeout: 30_000 });
      await page.getByTestId("mock-talk").click();
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="mock-assistant"]').length >= 2, null, { timeout: 20_000 });
      const turn = await assistantTurns(page).nth(1).textContent();
      assert.match(turn, /Next question:/);
      const answer = await page.getByTestId("mock-user").first().textContent();
      assert.match(answer, /introduce yourself/);
      await page.screenshot({ path: join(tmpdir(), "mock-interview-turn.png") });

      // A reload restores the conversation from storage.
      const userTurns = await page.getByTestId("mock-user").count();
      await page.reload();
      await page.getByTestId("mock-restored").waitFor({ timeout: 20_000 });
      assert.equal(await page.getByTestId("mock-user").count(), userTurns);
      assert.ok((await assistantTurns(page).count()) >= 2);

      await page.getByTestId("mock-end").click();
      await page.getByTestId("mock-end-confirm").click();
      await page.waitForURL((url) => url.pathname === "/mock-interview");
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="mock-record-row"]').length === 3, null, { timeout: 10_000 });
      assert.equal(await page.evaluate(() => localStorage.getItem("mock-interview-active-session")), null);
      await page.screenshot({ path: join(tmpdir(), "mock-interview-list.png") });

      await page.getByTestId("mock-record-row").first().click();
      await page.waitForURL(/\/mock-interview-record\/\d+/);
      await page.getByTestId("mock-report").waitFor({ timeout: 15_000 });
      assert.match(await page.getByTestId("mock-report").textContent(), /Questions answered: 1 of 3/);
      await page.screenshot({ path: join(tmpdir(), "mock-interview-report.png"), fullPage: true });
    } finally {
      await browser.close();
    }
  });

  test("a second user in the same browser does not resume the first user's interview", async () => {
    const first = await service.post("/__test/users", {});
    const second = await service.post("/__test/users", {});
    const browser = await openBrowser();
    try {
      const page = await pageAs(browser.context, first.token);
      await page.goto(`${preview.baseUrl}/mock-interview/${encodeURIComponent("Backend Engineer")}`);
      await assistantTurns(page).first().waitFor({ timeout: 20_000 });
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("mock-interview-active-session")));
      assert.equal(stored.userId, String(first.user_id));
      await page.close();

      const other = await pageAs(browser.context, second.token);
      await other.goto(`${preview.baseUrl}/mock-interview/${encodeURIComponent("Backend Engineer")}`);
      await assistantTurns(other).first().waitFor({ timeout: 20_000 });
      assert.equal(await other.getByTestId("mock-restored").count(), 0);
      const mine = await other.evaluate(() => JSON.parse(localStorage.getItem("mock-interview-active-session")));
      assert.equal(mine.userId, String(second.user_id));
      assert.notEqual(mine.session.sessionId, stored.session.sessionId);
    } finally {
      await browser.close();
    }
  });

  test("on a phone the end button sits in the top bar and ends the interview", async () => {
    const { token } = await service.post("/__test/users", {});
    const browser = await openBrowser({ viewport: { width: 390, height: 844 } });
    try {
      const page = await pageAs(browser.context, token);
      await page.goto(`${preview.baseUrl}/mock-interview/${encodeURIComponent("Backend Engineer")}`);
      await assistantTurns(page).first().waitFor({ timeout: 20_000 });
      const end = page.getByTestId("mobile-top-bar").getByTestId("mock-end");
      await end.waitFor();
      assert.equal(await page.getByTestId("mock-end").count(), 1, "only in the top bar");
      assert.equal(await page.getByTestId("mock-interviewer-video").isVisible(), false, "no side panel on a phone");
      await page.screenshot({ path: join(tmpdir(), "mock-interview-phone.png") });
      await end.click();
      await page.getByTestId("mock-end-confirm").click();
      await page.waitForURL((url) => url.pathname === "/mock-interview");
    } finally {
      await browser.close();
    }
  });
});
