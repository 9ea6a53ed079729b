// The phone-sync viewer in a phone-sized Chromium against the substitute service, with the desktop
// played by a socket client of this test: history and live answers, the pending question with its
// answer-now, a remote screenshot, pause, the end of the record, and a link past its day.
// Needs the test build (npm run build:test). Run: node --test e2e/sync.test.mjs
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { createRequire } from "node:module";
import { join } from "node:path";
import { startPreview, webDir } from "./lib/harness.mjs";
import { launchMapped, startTestService } from "./lib/answersService.mjs";

const require = createRequire(join(webDir, "..", "service", "package.json"));
const { WebSocket } = require("ws");

const SHOTS = "/tmp/brevanto-sync-viewer";
let preview, service;

before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});
after(async () => {
  await service?.stop();
  await preview?.stop();
});

async function get(path, { token, query = {} } = {}) {
  const url = new URL(service.base + path);
  for (const [k, v] of Object.entries(query)) url.searchParams.set(k, String(v));
  const reply = await fetch(url, { headers: token ? { "jwt-token": token } : {} });
  const json = await reply.json();
  if (!reply.ok) throw new Error(`${path}: ${reply.status} ${JSON.stringify(json)}`);
  return json;
}

/** The desktop side: a host socket that records what the service sends it. */
async function openHost(recordId, token) {
  const { short_token: hostToken } = await get("/login/generate_short_token", { token, query: { record_id: recordId, role: "host" } });
  const url = `ws://127.0.0.1:${service.port}/copilot/sync_host?record_id=${recordId}&short_token=${hostToken}&client_region=US`;
  const ws = new WebSocket(url, { headers: { Origin: preview.baseUrl } });
  const frames = [];
  ws.on("message", (data) => frames.push(JSON.parse(String(data))));
  await new Promise((resolve, reject) => {
    ws.once("open", resolve);
    ws.once("unexpected-response", (_req, res) => reject(new Error(`host socket refused: ${res.statusCode}`)));
  });
  return { ws, frames, send: (frame) => ws.send(JSON.stringify(frame)) };
}

async function until(check, message, timeout = 10_000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out: ${message}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function viewerPage(link, { language = "en", viewport = { width: 390, height: 844 } } = {}) {
  const session = await launchMapped(service.port, { viewport, locale: language === "zh" ? "zh-CN" : "en-US", isMobile: true, hasTouch: true });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript((lang) => localStorage.setItem("brevanto_ui_language", lang), language);
  await page.goto(link);
  return { page, close: session.close };
}

async function liveRecord(fields = {}) {
  const { token, user_id: userId } = await service.post("/__test/users", { member_days: 30 });
  const { record_id: recordId } = await service.post("/__test/records", {
    user_id: userId,
    status: 1,
    company: "Acme",
    position: "Backend engineer",
    items: [{ question: "What is your strongest skill?", answer: "Careful **debugging**.", create_time: 1_700_000_000, session_id: "old" }],
    ...fields,
  });
  const { short_token: viewerToken } = await get("/login/generate_short_token", { token, query: { record_id: recordId } });
  return { token, recordId, link: `${preview.baseUrl}/sync/${recordId}?token=${viewerToken}`, viewerToken };
}

describe("the phone-sync viewer", () => {
  test("follows a live session and steers the desktop", async () => {
    const { token, recordId, link } = await liveRecord();
    const host = await openHost(recordId, token);
    const { page, close } = await viewerPage(link);
    try {
      await page.waitForSelector('[data-testid="sync-status"][data-status="connected"]');
      assert.equal(await page.locator('[data-testid="sync-item"]').count(), 1, "the history");
      // The answer shows as plain text until the markdown renderer has loaded.
      await page.waitForFunction(() => document.querySelector('[data-testid="sync-item-answer"]')?.innerText.includes("Careful debugging"));

      // The pending question, reported every second by the desktop.
      const report = () => host.send({ type: "interview_pending", content: { id: "p-1", text: "How do you test a socket client?", canAnswer: true } });
      report();
      const timer = setInterval(report, 1000);
      try {
        const button = page.locator('[data-testid="sync-answer-now"]');
        await button.waitFor();
        assert.equal(await page.locator('[data-testid="sync-item"][data-pending="true"] [data-testid="sync-item-question"]').innerText(), "How do you test a socket client?");
        await page.screenshot({ path: `${SHOTS}-pending.png` });
        await button.click();
        const command = await until(() => host.frames.find((f) => f.type === "command" && f.content.command === "answer_now"), "the answer-now command");
        assert.deepEqual(command.content, { command: "answer_now", action: "submit", payload: { message_id: "p-1" } });
        assert.equal(await button.innerText(), "Sending…");
      } finally {
        clearInterval(timer);
      }
      host.send({ type: "answer_now_ack", content: { message_id: "p-1", status: "submitted" } });
      await page.locator('[data-testid="sync-answer-now"]').waitFor({ state: "detached" });

      // The desktop's answer streams in as the service produces it.
      await service.post("/__test/question_script", { question: "How do you test a socket client?", answer: "With a **fake socket** and fake timers.", think: "List the seams.", delay_ms: 20, chunk_size: 6 });
      const asked = fetch(`${service.base}/copilot/question`, {
        method: "POST",
        headers: { "Content-Type": "application/json", "jwt-token": token },
        body: JSON.stringify({ question: "How do you test a socket client?", record_id: recordId, question_source: 1, copilot_mode: 1 }),
      }).then((r) => r.text());
      await page.waitForFunction(() => document.querySelector('[data-testid="sync-item"] [data-testid="sync-item-answer"]')?.textContent?.includes("fake socket and fake timers"));
      await asked;
      assert.equal(await page.locator('[data-testid="sync-item"]').count(), 2, "the live exchange is one item");
      await page.screenshot({ path: `${SHOTS}-answered.png` });

      // A remote screenshot: one command however fast the presses come.
      const shot = page.locator('[data-testid="sync-screenshot"]');
      await shot.click();
      await shot.click({ force: true }).catch(() => undefined);
      await until(() => host.frames.some((f) => f.content?.command === "screenshot"), "the screenshot command");
      await page.waitForTimeout(300);
      assert.equal(host.frames.filter((f) => f.content?.command === "screenshot").length, 1);
      await page.getByText("Screenshot request sent to the desktop.").waitFor();

      // The record ends on the desktop: the viewer shows it ended and stays put.
      await service.post("/copilot/finish", { record_id: recordId }, token);
      await page.waitForSelector('[data-testid="sync-status"][data-status="ended"]');
      assert.match(await page.locator('[data-testid="sync-status"]').innerText(), /Interview\s*ended/);
      assert.ok(await shot.isDisabled());
      await page.screenshot({ path: `${SHOTS}-ended.png` });
    } finally {
      host.ws.close();
      await close();
    }
  });

  test("keeps what streams while paused and shows it on resume", async () => {
    const { token, recordId, link } = await liveRecord({ items: [] });
    const { page, close } = await viewerPage(link, { language: "zh" });
    try {
      await page.waitForSelector('[data-testid="sync-status"][data-status="connected"]');
      await page.locator('[data-testid="sync-pause"]').click();
      assert.equal(await page.locator('[data-testid="sync-pause"]').getAttribute("data-sync-paused"), "true");
      await service.post("/__test/question_script", { question: "Why Rust?", answer: "Memory safety without a collector.", think: "", delay_ms: 0 });
      await fetch(`${service.base}/copilot/question`, {
        method: "POST",
        headers: { "Content-Type": "application/json", "jwt-token": token },
        body: JSON.stringify({ question: "Why Rust?", record_id: recordId, question_source: 1, copilot_mode: 1 }),
      }).then((r) => r.text());
      await page.waitForTimeout(300);
      assert.equal(await page.locator('[data-testid="sync-item"]').count(), 0, "nothing is shown while paused");
      await page.screenshot({ path: `${SHOTS}-paused-zh.png` });
      await page.locator('[data-testid="sync-pause"]').click();
      await page.waitForFunction(() => document.querySelector('[data-testid="sync-item-answer"]')?.textContent?.includes("Memory safety without a collector."));
      assert.equal(await page.locator('[data-testid="sync-item"]').count(), 1);
    } finally {
      await close();
    }
  });

  test("shows the translations of the session as they are relayed", async () => {
    const { token, recordId, link } = await liveRecord({ items: [], answer_translation_language: "zh-CN" });
    const { page, close } = await viewerPage(link);
    try {
      await page.waitForSelector('[data-testid="sync-status"][data-status="connected"]');
      const answer = "Use a token bucket per client.";
      await service.post("/__test/question_script", { question: "How would you limit requests?", answer, think: "", delay_ms: 0 });
      const post = (path, body) =>
        fetch(`${service.base}${path}`, { method: "POST", headers: { "Content-Type": "application/json", "jwt-token": token }, body: JSON.stringify(body) }).then((r) => r.text());
      await post("/copilot/question", { question: "How would you limit requests?", record_id: recordId, question_source: 1, copilot_mode: 1 });
      await page.waitForFunction((text) => document.querySelector('[data-testid="sync-item-answer"]')?.textContent?.includes(text), answer);
      // The desktop asks for the translation; the phone shows it beside the answer.
      await post("/copilot/translate", { record_id: recordId, kind: "answer", source: answer, translation_revision: 0 });
      const column = page.locator('[data-testid="sync-item-answer"] [data-translation-column="translation"]');
      await column.waitFor();
      await page.waitForFunction(() => document.querySelector('[data-translation-segment="complete"]') !== null);
      assert.match(await column.innerText(), /\[zh-CN\] Hfr n gbxra ohpxrg cre pyvrag\./);
      await page.screenshot({ path: `${SHOTS}-translated.png` });
    } finally {
      await close();
    }
  });

  test("says when a link is missing its token or has run out", async () => {
    const { recordId, link } = await liveRecord();
    const bare = await viewerPage(`${preview.baseUrl}/sync/${recordId}`);
    try {
      await bare.page.getByText("Access Restricted").waitFor();
    } finally {
      await bare.close();
    }
    await service.post("/__test/clock", { advance_seconds: 24 * 3600 + 5 });
    const old = await viewerPage(link, { viewport: { width: 1280, height: 800 } });
    try {
      await old.page.waitForSelector('[data-testid="sync-expired"]');
      await old.page.screenshot({ path: `${SHOTS}-expired.png` });
    } finally {
      await old.close();
      await service.post("/__test/clock", { now: null });
    }
  });
});
