// Speech in, sentences out: Chromium's fake microphone plays a WAV spoken by espeak-ng; the page's
// capture class and worklet turn it into 16 kHz PCM, the recognition client streams it to the
// substitute service (or, once the service hands the task over, to the stand-in ElevenLabs socket),
// and the voice detection answers with the scripted sentences.
// Needs espeak-ng and sox. Run: node --test e2e/speech.test.mjs
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { freePort, launchContext, webDir } from "./lib/harness.mjs";

const serviceDir = join(webDir, "..", "service");
const work = mkdtempSync(join(tmpdir(), "brevanto-speech-e2e-"));

function makeSpeechWav() {
  const spoken = join(work, "spoken.wav");
  const padded = join(work, "speech.wav");
  execFileSync("espeak-ng", ["-v", "en-us", "-s", "150", "-w", spoken, "Hello. Could you tell me about your last project?"]);
  // Silence around the speech so the detector sees where the utterance ends; 16-bit mono as Chromium expects.
  execFileSync("sox", [spoken, "-b", "16", "-c", "1", padded, "pad", "1", "2.5"]);
  return padded;
}

/** `message` may be a function: what it returns on a time-out says what had happened by then. */
async function waitFor(check, message, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out: ${typeof message === "function" ? await message() : message}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

function startProcess(command, args, options) {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options });
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  return {
    child,
    output: () => output,
    stop: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once("exit", () => resolve());
        child.kill("SIGTERM");
      }),
  };
}

async function httpReady(url, proc) {
  await waitFor(async () => {
    if (proc.child.exitCode !== null) throw new Error(`process exited:\n${proc.output()}`);
    try {
      return (await fetch(url)).ok;
    } catch {
      return false;
    }
  }, `${url} up\n${proc.output()}`);
}

let service, devServer, api, appOrigin, wav;

before(async () => {
  wav = makeSpeechWav();
  const [apiPort, appPort] = [await freePort(), await freePort()];
  api = `http://127.0.0.1:${apiPort}`;
  appOrigin = `http://127.0.0.1:${appPort}`;
  service = startProcess(process.execPath, ["--import", "tsx", "src/main.ts", "--test-mode"], {
    cwd: serviceDir,
    env: {
      ...process.env,
      BREVANTO_SERVICE_PORT: String(apiPort),
      BREVANTO_DB_PATH: ":memory:",
      BREVANTO_ALLOWED_ORIGINS: appOrigin,
      BREVANTO_QUIET: "1",
    },
  });
  // The development server compiles the probe page and the worklet from source.
  devServer = startProcess(
    process.execPath,
    [join(webDir, "node_modules/vite/bin/vite.js"), "--host", "127.0.0.1", "--port", String(appPort), "--strictPort"],
    // The provider's realtime socket is the service's stand-in, as in the test build.
    { cwd: webDir, env: { ...process.env, VITE_API_BASE_URL: api, VITE_ELEVENLABS_BASE_URL: `ws://127.0.0.1:${apiPort}/__test/elevenlabs` } },
  );
  await httpReady(`${api}/health`, service);
  await httpReady(`${appOrigin}/src/dev/speechProbe/index.html`, devServer);
});

after(async () => {
  await devServer?.stop();
  await service?.stop();
  rmSync(work, { recursive: true, force: true });
});

/** What the page and the service had seen of a recognition that never reached its sentence. */
async function recognitionState(page, recordId, provider = "asr") {
  const probe = await page.evaluate(() => ({ events: window.__speechProbe.events, audioBytes: window.__speechProbe.audioBytes }));
  const { sessions } = await (await fetch(`${api}/__test/${provider}/sessions`)).json();
  const serverSide = sessions.filter((s) => s.record_id === String(recordId));
  return JSON.stringify({ ...probe, [provider]: serverSide });
}

async function post(path, body) {
  const response = await fetch(api + path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  const json = await response.json();
  assert.equal(response.status, 200, JSON.stringify(json));
  return json;
}

describe("speech through the browser", () => {
  test("a spoken WAV on the fake microphone comes back as the scripted sentence", async () => {
    const { user_id: userId, token } = await post("/__test/users", {});
    const { record_id: recordId } = await post("/__test/records", { user_id: userId });
    const script = "Could you tell me about your last project?";
    await post("/__test/asr/transcript", { record_id: recordId, sentences: [script] });

    const session = await launchContext({
      args: [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--use-fake-device-for-media-stream",
        "--use-fake-ui-for-media-stream",
        `--use-file-for-fake-audio-capture=${wav}`,
        "--autoplay-policy=no-user-gesture-required",
      ],
    });
    try {
      const page = session.context.pages()[0] ?? (await session.context.newPage());
      await session.context.grantPermissions(["microphone"], { origin: appOrigin });
      await page.addInitScript((value) => localStorage.setItem("authing_token", value), token);
      await page.goto(`${appOrigin}/src/dev/speechProbe/index.html`);
      await page.waitForFunction(() => !!window.__speechProbe);
      await page.evaluate((id) => window.__speechProbe.start("user_media", { recordId: id }), recordId);

      const final = await waitFor(
        () => page.evaluate(() => window.__speechProbe.events.find((e) => e.type === "final")),
        async () => `a final sentence: ${await recognitionState(page, recordId)}\n${service.output()}`,
      );
      const events = await page.evaluate(() => window.__speechProbe.events);
      assert.equal(final.content, script);
      assert.match(final.id, /^[0-9a-f]{32}_0$/);
      const beforeFinal = events.slice(0, events.indexOf(events.find((e) => e.type === "final")));
      assert.ok(beforeFinal.some((e) => e.type === "partial"), `partials before the final: ${JSON.stringify(events)}`);
      assert.deepEqual(events.filter((e) => e.type === "error"), []);

      // The worklet posts 200 ms chunks: 6,400 bytes each at 16 kHz, a little more or less otherwise.
      const bytes = await page.evaluate(() => window.__speechProbe.audioBytes);
      assert.ok(bytes >= 6400 * 10, `audio captured: ${bytes} bytes`);
      const { sessions } = await (await fetch(`${api}/__test/asr/sessions`)).json();
      const mine = sessions.find((s) => s.record_id === String(recordId));
      assert.ok(mine.bytes_received > 0 && mine.bytes_received <= bytes, JSON.stringify(mine));

      await page.evaluate(() => window.__speechProbe.finish());
      const types = await page.evaluate(() => window.__speechProbe.events.map((e) => e.type));
      assert.equal(types.at(-1), "stop");
      assert.equal(await page.locator('#events li[data-type="final"]').first().textContent(), `final ${script}`);
    } finally {
      await session.close();
    }
  });

  test("a scripted task failure reaches the page as a recognition error", async () => {
    const { user_id: userId, token } = await post("/__test/users", {});
    const { record_id: recordId } = await post("/__test/records", { user_id: userId });
    await post("/__test/asr/failure", { mode: "task-failed", message: "quota used up" });
    const session = await launchContext({
      args: ["--headless", "--no-sandbox", "--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", `--use-file-for-fake-audio-capture=${wav}`],
    });
    try {
      const page = session.context.pages()[0] ?? (await session.context.newPage());
      await page.addInitScript((value) => localStorage.setItem("authing_token", value), token);
      await page.goto(`${appOrigin}/src/dev/speechProbe/index.html`);
      await page.waitForFunction(() => !!window.__speechProbe);
      await page.evaluate((id) => window.__speechProbe.start("user_media", { recordId: id }), recordId);
      const error = await waitFor(
        () => page.evaluate(() => window.__speechProbe.events.find((e) => e.type === "error")),
        "an error event",
      );
      assert.equal(error.message, "quota used up");
      // The client retries after 1 s and the next task runs normally.
      await waitFor(
        async () => (await (await fetch(`${api}/__test/asr/sessions`)).json()).sessions.some((s) => s.record_id === String(recordId) && s.started),
        "a reconnected task",
        10_000,
      );
    } finally {
      await session.close();
    }
  });

  test("handed over to ElevenLabs, sentences come from the provider while the service socket only carries keep-alives", async () => {
    const { user_id: userId, token } = await post("/__test/users", {});
    const { record_id: recordId } = await post("/__test/records", { user_id: userId });
    const script = "Could you tell me about your last project?";
    await post("/__test/asr/transcript", { record_id: recordId, sentences: [script] });
    await post("/__test/asr/direct", { record_id: recordId, keyterms: ["Kubernetes"] });
    const serviceSession = async () =>
      (await (await fetch(`${api}/__test/asr/sessions`)).json()).sessions.find((s) => s.record_id === String(recordId));

    const session = await launchContext({
      args: [
        "--headless",
        "--no-sandbox",
        "--use-fake-device-for-media-stream",
        "--use-fake-ui-for-media-stream",
        `--use-file-for-fake-audio-capture=${wav}`,
      ],
    });
    try {
      const page = session.context.pages()[0] ?? (await session.context.newPage());
      await page.addInitScript((value) => localStorage.setItem("authing_token", value), token);
      await page.goto(`${appOrigin}/src/dev/speechProbe/index.html`);
      await page.waitForFunction(() => !!window.__speechProbe);
      await page.evaluate((id) => window.__speechProbe.start("user_media", { recordId: id }), recordId);

      const final = await waitFor(
        () => page.evaluate(() => window.__speechProbe.events.find((e) => e.type === "final")),
        async () => `a final sentence from the provider: ${await recognitionState(page, recordId, "elevenlabs")}\n${service.output()}`,
      );
      assert.equal(final.content, script);
      const events = await page.evaluate(() => window.__speechProbe.events);
      const firstFinal = events.findIndex((e) => e.type === "final");
      assert.ok(events.slice(0, firstFinal).some((e) => e.type === "partial"), JSON.stringify(events));
      assert.deepEqual(events.filter((e) => e.type === "error"), []);

      const { sessions: providerSessions } = await (await fetch(`${api}/__test/elevenlabs/sessions`)).json();
      const provider = providerSessions.find((s) => s.record_id === String(recordId));
      assert.ok(provider.bytes_received >= 6400 * 10, JSON.stringify(provider));
      assert.deepEqual(
        [provider.query.language_code, provider.query.secondary_languages, provider.query.keyterms],
        ["en", "zh", ["Kubernetes"]],
      );

      // The keep-alive runs every 15 s; by then the service has still seen no audio and no other command.
      const control = await waitFor(async () => {
        const current = await serviceSession();
        return current.keepalives >= 1 ? current : null;
      }, "a keep-alive on the service socket", 25_000);
      assert.deepEqual(
        {
          direct: control.direct,
          started: control.started,
          bytes: control.bytes_received,
          later_actions: control.later_actions,
          later_audio_bytes: control.later_audio_bytes,
        },
        { direct: "elevenlabs", started: false, bytes: 0, later_actions: [], later_audio_bytes: 0 },
      );

      await page.evaluate(() => window.__speechProbe.finish());
      const after = await page.evaluate(() => window.__speechProbe.events);
      assert.equal(after.at(-1).type, "stop");
      assert.deepEqual(after.filter((e) => e.type === "error"), []);
      assert.deepEqual((await serviceSession())?.later_actions ?? [], [], "the finish went to the provider only");
    } finally {
      await session.close();
    }
  });
});
