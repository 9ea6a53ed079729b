// Read-aloud in Chromium: the test page sends a text to the substitute service's synthesis socket,
// the MP3 pieces play through the streaming player, and a private PulseAudio's null sink is
// recorded to prove sound came out. Needs pulseaudio and pulseaudio-utils.
// Run after `npm run build:test`: node --test e2e/tts.test.mjs
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { CHROMIUM_ARGS, launchContext, startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { recordSink, startPrivatePulse } from "../../native/e2e/lib/pulse.mjs";

const TEXT = "Thanks for the question. In my last project I led the payments rewrite.";

let preview, service, pulse, work;
before(async () => {
  work = mkdtempSync(join(tmpdir(), "brevanto-tts-e2e-"));
  pulse = await startPrivatePulse(work);
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});
after(async () => {
  await service?.stop();
  await preview?.stop();
  await pulse?.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

async function openTtsPage({ withoutMediaSource = false, speed = "1" } = {}) {
  const { token } = await service.post("/__test/users", {});
  const session = await launchContext({
    args: [
      ...CHROMIUM_ARGS,
      `--host-resolver-rules=MAP 127.0.0.1:8002 127.0.0.1:${service.port}`,
      "--autoplay-policy=no-user-gesture-required",
    ],
    // Playwright mutes headless Chromium by default; here the sound is the point.
    ignoreDefaultArgs: ["--mute-audio"],
    env: { ...process.env, PULSE_SERVER: pulse.server },
  });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript(
    ({ stored, hideMse, speed }) => {
      localStorage.setItem("authing_token", stored);
      localStorage.setItem("brevanto_ui_language", "en");
      localStorage.setItem("ttsSpeed", speed);
      if (hideMse) delete window.MediaSource;
    },
    { stored: token, hideMse: withoutMediaSource, speed },
  );
  await page.goto(`${preview.baseUrl}/__tts`);
  await page.getByTestId("tts-demo").waitFor();
  await page.waitForFunction(() => !!window.__ttsDemo);
  return { page, close: session.close };
}

const state = (page) => page.evaluate(() => window.__ttsDemo.state());

async function lastTask() {
  const { sessions, sample_bytes: sampleBytes } = await (await fetch(`${service.base}/__test/tts/sessions`)).json();
  return { task: sessions.at(-1)?.tasks.at(-1), sampleBytes };
}

describe("read-aloud in Chromium", () => {
  test("a text read aloud streams through the media source, plays to its end, and sound reaches the sink", async () => {
    const { page, close } = await openTtsPage();
    try {
      assert.equal(await page.getByTestId("tts-mse").textContent(), "true");
      assert.equal(await page.getByTestId("tts-path").textContent(), "media source");
      const recording = await recordSink(pulse.server, join(work, "chromium.raw"));
      await page.getByTestId("tts-speak").click();
      await page.waitForFunction(() => window.__ttsDemo.state().ended >= 1, null, { timeout: 20_000 });
      const level = await recording.stop();
      await page.screenshot({ path: "/tmp/brevanto-tts-chromium.png" });
      const s = await state(page);
      console.log(`# Chromium read-aloud: played to ${s.maxCurrentTime.toFixed(2)} s; sink level ${JSON.stringify(level)}`);

      assert.deepEqual(s.errors, []);
      assert.ok(s.maxCurrentTime > 3, `currentTime advanced to ${s.maxCurrentTime}`);
      assert.ok(s.pieces > 1, "audio came in pieces");
      const { task, sampleBytes } = await lastTask();
      assert.deepEqual([task.text, task.bytes, s.bytes], [TEXT, sampleBytes, sampleBytes]);
      assert.ok(level.peakDbfs > -20 && level.loudSeconds >= 1.5, `the sink heard speech: ${JSON.stringify(level)}`);
    } finally {
      await close();
    }
  });

  test("streamed text in the base64 form plays too, at the stored speed", async () => {
    await service.post("/__test/tts/script", { mode: "base64", chunk_size: 1500 });
    const { page, close } = await openTtsPage({ speed: "1.5" });
    try {
      await page.evaluate((text) => window.__ttsDemo.speak(text, "stream"), TEXT);
      const s = await state(page);
      assert.deepEqual(s.errors, []);
      assert.equal(s.ended, 1);
      assert.ok(s.maxCurrentTime > 3, `currentTime advanced to ${s.maxCurrentTime}`);
      assert.equal(s.playbackRate, 1.5);
      const { task } = await lastTask();
      assert.deepEqual([task.mode, task.text], ["base64", TEXT]);
    } finally {
      await close();
    }
  });

  test("without media source extensions the pieces play as one file", async () => {
    const { page, close } = await openTtsPage({ withoutMediaSource: true });
    try {
      assert.equal(await page.getByTestId("tts-path").textContent(), "whole file");
      await page.evaluate((text) => window.__ttsDemo.speak(text), TEXT);
      const s = await state(page);
      assert.deepEqual(s.errors, []);
      assert.equal(s.ended, 1);
      assert.ok(s.maxCurrentTime > 3, `currentTime advanced to ${s.maxCurrentTime}`);
    } finally {
      await close();
    }
  });

  test("a failed task shows its text", async () => {
    await service.post("/__test/tts/script", { mode: "task-failed", message: "voice quota used up" });
    const { page, close } = await openTtsPage();
    try {
      await page.evaluate((text) => window.__ttsDemo.speak(text), TEXT);
      assert.equal(await page.getByTestId("tts-errors").textContent(), "voice quota used up");
    } finally {
      await close();
    }
  });
});
