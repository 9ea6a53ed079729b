// A voice mock interview in the real host with a PulseAudio of the test's own: from the list of
// mock interviews to a position by clicks, the interviewer's welcome is read aloud into the null
// sink, a spoken answer played into the virtual microphone is recognised and the interviewer asks
// the next question; the side panel's video plays; ending returns to the list with the new record.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor } from "./lib/webdriver.mjs";
import { api } from "./lib/service.mjs";
import { MICROPHONE_SINK, playLoop, recordSink } from "./lib/pulse.mjs";
import { CLICK, FILL, clickByText } from "./lib/pageScripts.mjs";
import { startSoundHost } from "./lib/soundHost.mjs";

export const SCREENSHOT = "/tmp/brevanto-mock-interview-host.png";

// Counts what audio elements play (the read-aloud turns), leaving the side panel's video out.
const INSTRUMENT = `
  window.__audio = { plays: 0, maxTime: 0 };
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function (...args) {
    if (!(this instanceof HTMLVideoElement)) {
      window.__audio.plays += 1;
      this.addEventListener("timeupdate", () => (window.__audio.maxTime = Math.max(window.__audio.maxTime, this.currentTime)));
    }
    return play.apply(this, args);
  };
  return true;`;
const count = (testId) => `return document.querySelectorAll('[data-testid="${testId}"]').length;`;

describe("a voice mock interview in the desktop host", () => {
  let host, work, pulse, service, s, answer;

  const clickWhenReady = (selector, message, timeout = 15000) => waitFor(() => s.execute(CLICK, selector), { message, timeout });

  before(async () => {
    host = await startSoundHost("mock-native", { microphone: true });
    ({ work, pulse, service, s } = host);
    const spoken = join(work, "spoken.wav");
    answer = join(work, "answer.wav");
    execFileSync("espeak-ng", ["-v", "en-us", "-s", "150", "-w", spoken, "I led the payments team and rebuilt our billing service."]);
    execFileSync("sox", [spoken, "-r", "48000", "-c", "1", "-b", "16", answer, "pad", "0.3", "1.5"]);
  });

  after(async () => {
    await host?.stop();
  });

  test("start for a position, hear the welcome, answer one question by voice, and end", async () => {
    const { token } = await api("/__test/users", { body: {} });
    assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
    await s.execute("localStorage.setItem('brevanto_ui_language', 'en'); return true;");
    await s.navigate("brevanto://localhost/mock-interview");
    await s.execute(INSTRUMENT);

    await clickByText(s, "button", "Start mock interview", "the list's start button", { timeout: 20000 });
    await waitFor(() => s.execute(FILL, '[data-testid="mock-position-search"]', "backend"), { message: "the position search", timeout: 15000 });
    await clickWhenReady('[data-testid="mock-position"]', "a position");
    const position = await s.execute(`return document.querySelector('[data-testid="mock-selected"]').textContent.trim();`);
    const recording = await recordSink(pulse.server, join(work, "welcome.raw"));
    await clickWhenReady('[data-testid="mock-start"]', "the start button");
    await waitFor(async () => decodeURIComponent(new URL(await s.url()).pathname) === `/mock-interview/${position}`, {
      message: "the interview page",
      timeout: 15000,
    });

    // The welcome arrives as text and is read aloud through the machine's speakers.
    await waitFor(() => s.execute(count("mock-assistant")), { message: "the welcome", timeout: 30000 });
    assert.match(await s.execute(`return document.querySelector('[data-testid="mock-assistant"]').innerText`), new RegExp(`interviewer for the ${position} role`));
    await waitFor(() => s.execute("return window.__audio.plays > 0 && window.__audio.maxTime > 0.3"), { message: "the welcome read aloud", timeout: 30000 });
    await waitFor(() => s.execute(`return !document.querySelector('[data-testid="mock-talk"]')?.disabled`), { message: "the talk button", timeout: 30000 });
    // The page's audio clock runs ahead of the speakers: give the sink the time to hear what was played.
    await waitFor(() => (recording.heard()?.loudSeconds ?? 0) >= 0.2, { message: "the welcome at the sink", timeout: 10000 }).catch(() => {});
    const level = await recording.stop();
    assert.ok(level.peakDbfs > -30 && level.loudSeconds >= 0.2, `the sink heard the welcome: ${JSON.stringify(level)}`);

    // The side panel's interviewer video, made at build time, plays in the host's engine.
    await waitFor(
      () => s.execute(`const v = document.querySelector('[data-testid="mock-interviewer-video"]'); return !!v && v.readyState >= 2 && !v.paused && v.currentTime > 0;`),
      { message: "the interviewer video playing", timeout: 15000 },
    );

    // One answer by voice, spoken into the virtual microphone.
    const speaking = playLoop(pulse.server, MICROPHONE_SINK, answer);
    try {
      await s.click('[data-testid="mock-talk"]');
      await waitFor(() => s.execute(count("mock-user")), { message: "the recognised answer", timeout: 30000 }).catch(async (error) => {
        throw new Error(`${error.message}\n${await s.execute("return document.body.innerText")}\n${service.log.text.slice(-1500)}`);
      });
      await clickWhenReady('[data-testid="mock-talk"]', "the stop button");
    } finally {
      await speaking.stop();
    }
    await waitFor(async () => (await s.execute(count("mock-assistant"))) >= 2, { message: "the next question", timeout: 30000 });
    assert.match(await s.execute(`return document.querySelectorAll('[data-testid="mock-assistant"]')[1].innerText`), /Next question:/);
    writeFileSync(SCREENSHOT, await s.screenshot());

    await clickWhenReady('[data-testid="mock-end"]', "the end button");
    await clickWhenReady('[data-testid="mock-end-confirm"]', "the end confirmation");
    await waitFor(async () => new URL(await s.url()).pathname === "/mock-interview", { message: "back on the list", timeout: 15000 });
    await waitFor(async () => (await s.execute(count("mock-record-row"))) === 1, { message: "the new record in the list", timeout: 15000 });
  });
});
