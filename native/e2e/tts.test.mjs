// Read-aloud in the real host: the test page of the web test build (embedded in
// build/brevanto-test-pages) sends a text to the substitute service's synthesis socket
// (127.0.0.1:8002), WebKitGTK plays the MP3 pieces through GStreamer into a private PulseAudio
// null sink, and the sink's monitor is recorded to prove sound came out.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { clearStoredSignIn, privateHome } from "./lib/desktop.mjs";
import { api, startService } from "./lib/service.mjs";
import { recordSink, startPrivatePulse } from "./lib/pulse.mjs";

const TEST_PAGES_BINARY =
  process.env.BREVANTO_TEST_PAGES_BINARY ?? resolve(dirname(fileURLToPath(import.meta.url)), "../build/brevanto-test-pages");
const TEXT = "Thanks for the question. In my last project I led the payments rewrite.";
export const SCREENSHOT = "/tmp/brevanto-tts-host.png";


describe("read-aloud in the desktop host", () => {
  let work, pulse, service, home, driver, s;

  before(async () => {
    assert.ok(
      existsSync(TEST_PAGES_BINARY),
      `${TEST_PAGES_BINARY} is missing: build the web test build (npm run build:test) and then native`,
    );
    work = mkdtempSync(join(tmpdir(), "brevanto-tts-native-"));
    pulse = await startPrivatePulse(work);
    service = await startService();
    home = privateHome();
    // A token an earlier test left in the shared keyring would be refused at the first page load,
    // and that page's sign-out could land after the token stored below.
    await clearStoredSignIn();
    driver = await startSession({ binary: TEST_PAGES_BINARY, env: { ...home.env, PULSE_SERVER: pulse.server } });
    s = driver.session;
    await waitForApp(s);
    // Signed in as the desktop app is: the token in the keychain, picked up when the page loads.
    const { token } = await api("/__test/users", { body: {} });
    assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
    await s.execute("localStorage.setItem('ttsSpeed', '1'); localStorage.setItem('brevanto_ui_language', 'en'); return true;");
    await s.navigate("brevanto://localhost/__tts");
    await waitFor(() => s.execute("return !!window.__ttsDemo"), { message: "the read-aloud test page", timeout: 20000 });
  });

  after(async () => {
    await driver?.stop();
    home?.cleanup();
    await service?.stop();
    await pulse?.stop();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  test("a text read aloud plays to its end and the sink hears it", async () => {
    const support = await s.execute(
      "return { mse: typeof MediaSource === 'function' && MediaSource.isTypeSupported('audio/mpeg'), path: window.__ttsDemo.state().path }",
    );
    console.log(`# WebKitGTK MediaSource.isTypeSupported("audio/mpeg"): ${support.mse}; playback path: ${support.path}`);
    assert.equal(support.path, support.mse ? "media source" : "whole file", "the page picks its path from the engine's answer");

    const recording = await recordSink(pulse.server, join(work, "host.raw"));
    await s.execute(`window.__ttsDemo.speak(${JSON.stringify(TEXT)}); return true;`);
    await waitFor(async () => (await s.execute("return window.__ttsDemo.state()")).ended >= 1, {
      message: "the end of playback",
      timeout: 30000,
    }).catch(async (error) => {
      const state = await s.execute("return window.__ttsDemo.state()");
      throw new Error(`${error.message}\nstate: ${JSON.stringify(state)}\n${service.log.text.slice(-1500)}`);
    });
    const level = await recording.stop();
    writeFileSync(SCREENSHOT, await s.screenshot());
    const state = await s.execute("return window.__ttsDemo.state()");
    console.log(`# host read-aloud: played to ${state.maxCurrentTime.toFixed(2)} s; sink level ${JSON.stringify(level)}`);

    assert.deepEqual(state.errors, []);
    assert.ok(state.maxCurrentTime > 3, `currentTime advanced to ${state.maxCurrentTime}`);
    const { sessions, sample_bytes: sampleBytes } = await api("/__test/tts/sessions");
    const task = sessions.at(-1).tasks.at(-1);
    assert.deepEqual([task.text, task.bytes, state.bytes], [TEXT, sampleBytes, sampleBytes]);
    assert.ok(level.peakDbfs > -20 && level.loudSeconds >= 1.5, `the sink heard speech: ${JSON.stringify(level)}`);
  });

  test("where the engine lacks media source extensions, the pieces play as one file", async () => {
    // The page is left through the router and entered again, so the test page's player is made anew
    // in a document whose MediaSource is gone.
    await s.execute(`
      delete window.MediaSource;
      const go = (path) => { history.pushState({}, "", path); dispatchEvent(new PopStateEvent("popstate")); };
      go("/"); setTimeout(() => go("/__tts"), 300);
      return true;`);
    await waitFor(() => s.execute("return !!window.__ttsDemo && window.__ttsDemo.state().path === 'whole file'"), {
      message: "the test page on the whole-file path",
      timeout: 15000,
    });
    await s.execute(`window.__ttsDemo.speak(${JSON.stringify(TEXT)}); return true;`);
    await waitFor(async () => (await s.execute("return window.__ttsDemo.state()")).ended >= 1, {
      message: "the end of the whole-file playback",
      timeout: 30000,
    });
    const state = await s.execute("return window.__ttsDemo.state()");
    assert.deepEqual(state.errors, []);
    assert.ok(state.maxCurrentTime > 3, `currentTime advanced to ${state.maxCurrentTime}`);
  });
});
