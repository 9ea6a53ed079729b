// The checks before a live interview in the real host, with a PulseAudio of the test's own: the
// session page opened by its route shows the pre-start checklist ready, the readiness notice for a
// low balance, the microphone check passing from a tone played into a virtual microphone, and the
// system-audio check passing from the page's own test chime (played by the web engine into the
// null sink whose monitor the host captures). Once live, the microphone chip's meter moves.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor } from "./lib/webdriver.mjs";
import { api } from "./lib/service.mjs";
import { MICROPHONE_SINK, playLoop } from "./lib/pulse.mjs";
import { startSoundHost } from "./lib/soundHost.mjs";

export const SCREENSHOT = "/tmp/brevanto-audio-checks.png";
export const LIVE_SCREENSHOT = "/tmp/brevanto-audio-chips.png";


const attribute = (selector, name) =>
  `return document.querySelector('${selector}')?.getAttribute('${name}') ?? null;`;
const click = (selector) => `document.querySelector('${selector}').click(); return true;`;

describe("checks before a live interview in the desktop host", () => {
  let host, work, pulse, service, s, tone;

  before(async () => {
    host = await startSoundHost("checks-native", { microphone: true });
    ({ work, pulse, service, s } = host);
    tone = join(work, "tone.wav");
    execFileSync("sox", ["-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "2", "sine", "330", "vol", "0.3"]);
  });

  after(async () => {
    await host?.stop();
  });

  test("the checklist is ready, the notice warns of a low balance, and both audio checks pass", async () => {
    const { token, user_id: userId } = await api("/__test/users", { body: {} });
    await api("/__test/users/account", { body: { user_id: userId, remain_points: 3.5, membership_expires_at: null } });
    assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
    const { record_id: recordId } = await api("/copilot/create", {
      token,
      body: { interview_type: 1, company: "Acme", position: "Backend engineer", language_name: "英文" },
    });

    await s.execute("localStorage.setItem('interviewAudioPreferences', JSON.stringify({ sourceMode: 1 })); return true;");
    await s.navigate(`brevanto://localhost/interview/${recordId}`);
    await waitFor(() => s.execute(attribute('[data-testid="interview-session"]', "data-status")).then((v) => v === "ready"), {
      message: "the session page, ready",
      timeout: 20000,
    });

    // Inside the host the permission answers are "granted": every item of system-audio mode is ready.
    const items = await waitFor(
      async () => {
        const found = await s.execute(`
          return [...document.querySelectorAll('[data-testid^="pre-start-item-"]')]
            .map((item) => [item.dataset.testid.replace("pre-start-item-", ""), item.dataset.status]);`);
        return found.length > 0 && found.every(([, status]) => status === "ready") ? found : null;
      },
      { message: "every pre-start item ready", timeout: 10000 },
    );
    assert.deepEqual(
      items.map(([id]) => id),
      ["microphone", "system-audio", "screenshot", "accessibility"],
    );

    await waitFor(() => s.execute(attribute('[data-testid="readiness-notice"]', "data-reasons")).then((v) => v === "low_points"), {
      message: "the low-balance notice",
      timeout: 10000,
    });
    assert.match(await s.execute(`return document.querySelector('[data-testid="readiness-notice"]').innerText`), /points left: 3\.5\)/);

    await s.execute(click('[data-testid="open-audio-check"]'));
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=\"audio-check-panel\"]')"), {
      message: "the audio check dialog",
    });
    // The host's system audio is the whole machine's output: nothing to choose.
    assert.ok(await s.execute("return !!document.querySelector('[data-testid=\"system-device-automatic\"]')"));

    // The microphone: a tone into the virtual microphone, captured by the host.
    const speaking = playLoop(pulse.server, MICROPHONE_SINK, tone);
    try {
      await s.execute(click('[data-testid="audio-check-microphone-toggle"]'));
      await waitFor(() => s.execute(attribute('[data-testid="audio-check-microphone"]', "data-status")).then((v) => v === "passed"), {
        message: "the microphone row passed",
        timeout: 15000,
      }).catch(async (error) => {
        const row = await s.execute(`return document.querySelector('[data-testid="audio-check-microphone"]').innerText`);
        throw new Error(`${error.message}\nrow: ${row}\n${pulse.log.text.slice(-800)}`);
      });
      await s.execute(click('[data-testid="audio-check-microphone-toggle"]'));
    } finally {
      await speaking.stop();
    }

    // System audio: the page's own chime, played 650 ms after the start, heard through the monitor.
    await s.execute(click('[data-testid="audio-check-system-toggle"]'));
    await waitFor(() => s.execute(attribute('[data-testid="audio-check-system"]', "data-status")).then((v) => v === "passed"), {
      message: "the system-audio row passed",
      timeout: 15000,
    }).catch(async (error) => {
      const row = await s.execute(`return document.querySelector('[data-testid="audio-check-system"]').innerText`);
      throw new Error(`${error.message}\nrow: ${row}`);
    });
    // The chime is short: when it ends the test ends, and the row keeps its result.
    await waitFor(
      () =>
        s.execute(`return document.querySelector('[data-testid="audio-check-system-toggle"]').innerText`).then((text) =>
          /Start test/.test(text),
        ),
      { message: "the system test ended with the chime", timeout: 10000 },
    );
    assert.equal(await s.execute(attribute('[data-testid="audio-check-system"]', "data-status")), "passed");
    assert.equal(await s.execute(attribute('[data-testid="audio-check-microphone"]', "data-status")), "passed");
    writeFileSync(SCREENSHOT, await s.screenshot());

    // Live: the chips of both sources, the microphone's meter moving with the tone.
    await s.execute(click('[data-testid="audio-check-dialog"] button.absolute'));
    await waitFor(() => s.execute("return !document.querySelector('[data-testid=\"audio-check-dialog\"]')"), {
      message: "the dialog closed",
    });
    const speakingLive = playLoop(pulse.server, MICROPHONE_SINK, tone);
    try {
      await s.execute(click('[data-testid="start-session"]'));
      await waitFor(() => s.execute(attribute('[data-testid="interview-session"]', "data-status")).then((v) => v === "live"), {
        message: "the record live",
        timeout: 15000,
      });
      await waitFor(
        () => s.execute(attribute('[data-testid="device-chip-microphone"] [role="meter"]', "aria-valuenow")).then((v) => Number(v) > 0),
        { message: "the microphone chip's meter moving", timeout: 15000 },
      );
      assert.match(
        await s.execute(`return document.querySelector('[data-testid="device-chip-system"]').innerText`),
        /App audio \(automatic\)/,
      );
      assert.equal(await s.execute("return document.querySelectorAll('[data-testid^=\"pre-start-item-\"]').length"), 0);
      writeFileSync(LIVE_SCREENSHOT, await s.screenshot());
      await s.execute(click('[data-testid="finish-session"]'));
      await waitFor(() => s.execute(attribute('[data-testid="interview-session"]', "data-status")).then((v) => v === "finished"), {
        message: "the record finished",
        timeout: 15000,
      });
    } finally {
      await speakingLive.stop();
    }
  });
});
