// Phone sync with the real host: a live interview runs in the desktop program (a question spoken
// into a private PulseAudio null sink), a phone-sized Chromium opens the link read from the QR code
// the host shows, follows the question being heard, makes the desktop answer it now and take a
// screenshot, and sees the session end when the desktop finishes it.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startSession, waitFor, sleep, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";
import { api, startService } from "./lib/service.mjs";
import { OUTPUT_SINK, playInBackground, startPrivatePulse } from "./lib/pulse.mjs";
import { decodePng } from "./lib/png.mjs";

const webDir = resolve(dirname(fileURLToPath(import.meta.url)), "../../web");
const webRequire = createRequire(join(webDir, "package.json"));
const jsQR = webRequire("jsqr");
const { startPreview, launchContext, CHROMIUM_ARGS } = await import(join(webDir, "e2e/lib/harness.mjs"));

// The web app's address the build puts into sync links; the phone browser reaches it through a
// preview server of the same build on a free port.
const APP_BASE_URL = "http://127.0.0.1:4173";
const QUESTION =
  "Could you walk me through how you would design a rate limiter for a public API that receives sudden bursts of traffic from many different clients at the same time";
const ANSWER = "Start with a **token bucket** per client, then add a shared limit.";
const SHOTS = "/tmp/brevanto-sync";

const query = (selector) => `document.querySelector(${JSON.stringify(selector)})`;

/** The QR code's SVG drawn by Chromium and read back from the PNG of that drawing. */
async function readQrCode(context, svg) {
  const page = await context.newPage();
  try {
    const big = svg.replace(/\swidth="\d+"/, ' width="400"').replace(/\sheight="\d+"/, ' height="400"');
    await page.setContent(`<body style="margin:0;background:#fff"><div id="qr" style="display:inline-block;padding:40px;background:#fff">${big}</div></body>`);
    const png = decodePng(await page.locator("#qr").screenshot());
    const rgba = new Uint8ClampedArray(png.width * png.height * 4);
    for (let i = 0, j = 0; i < png.width * png.height; i++, j += png.channels) {
      rgba[i * 4] = png.pixels[j];
      rgba[i * 4 + 1] = png.pixels[j + 1];
      rgba[i * 4 + 2] = png.pixels[j + 2];
      rgba[i * 4 + 3] = 255;
    }
    return jsQR(rgba, png.width, png.height)?.data ?? null;
  } finally {
    await page.close();
  }
}

describe("phone sync of a live interview in the desktop host", () => {
  let work, pulse, service, home, driver, s, wav, preview, phone;

  before(async () => {
    work = mkdtempSync(join(tmpdir(), "brevanto-sync-native-"));
    pulse = await startPrivatePulse(work);
    const spoken = join(work, "spoken.wav");
    wav = join(work, "question.wav");
    execFileSync("espeak-ng", ["-v", "en-us", "-s", "135", "-w", spoken, QUESTION]);
    execFileSync("sox", [spoken, wav, "pad", "0.5", "2.5"]);
    service = await startService();
    preview = await startPreview();
    home = privateHome();
    driver = await startSession({ binary: BINARY, env: { ...home.env, PULSE_SERVER: pulse.server } });
    s = driver.session;
    await waitForApp(s);
    const previewPort = new URL(preview.baseUrl).port;
    phone = await launchContext({
      viewport: { width: 390, height: 844 },
      isMobile: true,
      hasTouch: true,
      locale: "en-US",
      args: [...CHROMIUM_ARGS, `--host-resolver-rules=MAP 127.0.0.1:4173 127.0.0.1:${previewPort}`],
    });
  });

  after(async () => {
    await phone?.close();
    await driver?.stop();
    home?.cleanup();
    await preview?.stop();
    await service?.stop();
    await pulse?.stop();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  test("the phone follows the session, answers now, asks for a screenshot and sees the end", async () => {
    const { token } = await api("/__test/users", { body: { member_days: 30 } });
    assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
    const { record_id: recordId } = await api("/copilot/create", {
      token,
      body: { interview_type: 1, company: "Acme", position: "Backend engineer", language_name: "英文" },
    });
    await api("/__test/asr/transcript", { body: { record_id: recordId, sentences: [QUESTION, "And how would you test it"] } });
    // The first question answered takes this answer, whatever part of the sentence it holds.
    await api("/__test/question_script", { body: { answer: ANSWER, think: "Buckets first.", delay_ms: 40, chunk_size: 6 } });

    await s.execute("localStorage.setItem('interviewAudioPreferences', JSON.stringify({ sourceMode: 1 }))");
    await s.navigate(`brevanto://localhost/interview/${recordId}`);
    await waitFor(() => s.execute(`return ${query('[data-testid="interview-session"]')}?.dataset.status === "ready"`), {
      message: "the session page, ready",
      timeout: 20000,
    });
    await s.execute(`${query('[data-testid="start-session"]')}.click(); return true;`);
    await waitFor(() => s.execute(`return ${query('[data-testid="interview-session"]')}.dataset.status === "live"`), {
      message: "the record live",
      timeout: 15000,
    });

    // The link, read from the QR code the host shows.
    await s.execute(`${query('[data-testid="session-sync-button"]')}.click(); return true;`);
    const svg = await waitFor(() => s.execute(`return ${query('[data-testid="sync-link-qr"]')}?.outerHTML ?? null`), {
      message: "the QR code on the host",
      timeout: 10000,
    });
    const shownLink = await s.execute(`return ${query('[data-testid="sync-link-text"]')}.textContent`);
    await sleep(700);
    writeFileSync(`${SHOTS}-host-dialog.png`, await s.screenshot());
    const link = await readQrCode(phone.context, svg);
    assert.equal(link, shownLink, "the QR code holds the link shown beside it");
    assert.match(link, new RegExp(`^${APP_BASE_URL}/sync/${recordId}\\?token=[A-Za-z0-9_-]{32}$`));
    await s.execute(`document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })); return true;`);
    await waitFor(() => s.execute(`return !${query('[data-testid="sync-link-dialog"]')}`), { message: "the dialog closed" });

    // The phone opens it and watches every frame its socket receives.
    const page = phone.context.pages()[0] ?? (await phone.context.newPage());
    const frames = [];
    let sockets = 0;
    page.on("websocket", (ws) => {
      sockets += 1;
      ws.on("framereceived", ({ payload }) => {
        try {
          frames.push({ at: Date.now(), ...JSON.parse(String(payload)) });
        } catch {
          // not JSON
        }
      });
    });
    await page.goto(link);
    await page.waitForSelector('[data-testid="sync-status"][data-status="connected"]', { timeout: 20000 });

    // The host reports the question it hears every second.
    const asrSessions = async () => (await api("/__test/asr/sessions")).sessions.filter((x) => x.record_id === String(recordId));
    await waitFor(async () => (await asrSessions()).some((x) => x.started), { message: "recognition task started", timeout: 15000 });
    // Played in the background: the phone is watched while the question is still being spoken.
    const played = playInBackground(pulse.server, OUTPUT_SINK, wav);
    const pending = page.locator('[data-testid="sync-item"][data-pending="true"]');
    await pending.waitFor({ timeout: 15000 }).catch(async (error) => {
      const reports = frames.filter((f) => f.type === "interview_pending").slice(-3);
      const hostText = await s.execute(`return ${query('[data-testid="interview-session"]')}.innerText`);
      throw new Error(`${error.message}\nreports: ${JSON.stringify(reports)}\nasr: ${JSON.stringify(await asrSessions())}\nhost: ${hostText}\n${service.log.text.slice(-2000)}`);
    });
    await waitFor(async () => (await pending.locator('[data-testid="sync-item-question"]').innerText()).split(/\s+/).length >= 8, {
      message: "the pending question grows as it is spoken",
      timeout: 15000,
    });
    const reports = frames.filter((f) => f.type === "interview_pending");
    const recent = reports.filter((f) => f.at > Date.now() - 4000);
    assert.ok(recent.length >= 3, `reports in the last 4 s: ${recent.length}`);
    const gaps = recent.slice(1).map((f, i) => f.at - recent[i].at);
    assert.ok(Math.max(...gaps) < 1800, `gaps between reports: ${gaps}`);
    await page.screenshot({ path: `${SHOTS}-phone-pending.png` });

    // "Answer now": the desktop closes the question at once and answers it; both sides see the answer.
    const heard = await pending.locator('[data-testid="sync-item-question"]').innerText();
    await pending.locator('[data-testid="sync-answer-now"]').click();
    const ack = await waitFor(() => frames.find((f) => f.type === "answer_now_ack"), { message: "the acknowledgement", timeout: 8000 });
    assert.equal(ack.content.status, "submitted");
    await waitFor(
      () => s.execute(`return [...document.querySelectorAll('[data-testid="qa-card"] [data-testid="answer"]')].some((a) => a.innerText.includes("token bucket per client"))`),
      { message: "the answer on the host", timeout: 15000 },
    );
    const hostQuestion = await s.execute(`
      const card = [...document.querySelectorAll('[data-testid="qa-card"]')].find((c) => c.querySelector('[data-testid="answer"]')?.innerText.includes("token bucket"));
      return card.querySelector('[data-testid="question"]').innerText.trim();`);
    assert.ok(QUESTION.startsWith(hostQuestion) && hostQuestion.length < QUESTION.length, `answered before the sentence ended: "${hostQuestion}"`);
    assert.ok(heard.startsWith(hostQuestion.split(" ").slice(0, 8).join(" ")), `the phone saw the same question: "${heard}" / "${hostQuestion}"`);
    await page.waitForFunction(
      () => [...document.querySelectorAll('[data-testid="sync-item-answer"]')].some((a) => a.textContent.includes("token bucket per client")),
      null,
      { timeout: 15000 },
    );
    await played;
    const relayed = frames.filter((f) => f.type === "answer" && f.session_id);
    assert.ok(relayed.length > 2, "the answer reached the phone piece by piece");
    await page.screenshot({ path: `${SHOTS}-phone-answered.png` });

    // A remote screenshot: the desktop captures its screen once, uploads it and answers it.
    const uploadsBefore = (await api("/copilot/detail", { token, query: { record_id: recordId } })).details.filter((d) => d.images?.length).length;
    await page.locator('[data-testid="sync-screenshot"]').click();
    await page.getByText("Screenshot request sent to the desktop.").waitFor({ timeout: 5000 });
    await waitFor(() => frames.find((f) => f.type === "image"), { message: "the captured picture on the phone", timeout: 20000 });
    await page.locator('[data-testid="sync-item-image"]').first().waitFor({ timeout: 10000 });
    await waitFor(
      async () => (await api("/copilot/detail", { token, query: { record_id: recordId } })).details.some((d) => d.images?.length && d.answer),
      { message: "the picture answered and kept", timeout: 30000 },
    );
    await sleep(2500);
    const pictures = frames.filter((f) => f.type === "image");
    assert.equal(pictures.length, 1, "one capture, one upload");
    assert.equal((await api("/copilot/detail", { token, query: { record_id: recordId } })).details.filter((d) => d.images?.length).length, uploadsBefore + 1);
    writeFileSync(`${SHOTS}-host-answered.png`, await s.screenshot());
    await page.screenshot({ path: `${SHOTS}-phone-screenshot.png` });

    // The desktop finishes: the phone shows the session ended and does not try again.
    await s.execute(`${query('[data-testid="finish-session"]')}.click(); return true;`);
    await waitFor(() => s.execute(`return ${query('[data-testid="interview-session"]')}.dataset.status === "finished"`), {
      message: "the record finished on the host",
      timeout: 15000,
    });
    await page.waitForSelector('[data-testid="sync-status"][data-status="ended"]', { timeout: 10000 });
    assert.ok(frames.some((f) => f.type === "lifecycle" && f.content?.event === "record_ended"));
    await sleep(4000);
    assert.equal(sockets, 1, "no reconnect after the end");
    assert.equal(await page.locator('[data-testid="sync-status"]').getAttribute("data-status"), "ended");
    assert.ok(await page.locator('[data-testid="sync-screenshot"]').isDisabled());
    await page.screenshot({ path: `${SHOTS}-phone-ended.png` });
  });
});
