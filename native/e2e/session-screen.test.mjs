// The session screen in the real host: the tools menu and the service both refuse a level-2 tool to
// a level-1 user; a level-2 user goes from the ready screen to the finish, with the outline, the
// statistics and the tool badges filled; the in-session shortcuts pressed with xdotool each act
// once; narrowing the window to 700 px switches to the narrow layout and keeps the live session.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, sleep } from "./lib/webdriver.mjs";
import { visibleWindows, xdotool } from "./lib/desktop.mjs";
import { api } from "./lib/service.mjs";
import { startSoundHost } from "./lib/soundHost.mjs";

const LEVEL_2_CENTS = 1900;
export const WIDE_SCREENSHOT = "/tmp/brevanto-session-screen-wide.png";
export const NARROW_SCREENSHOT = "/tmp/brevanto-session-screen-narrow.png";
export const FINISHED_SCREENSHOT = "/tmp/brevanto-session-screen-finished.png";

const q = (selector) => `document.querySelector(${JSON.stringify(selector)})`;
const LONG_ANSWER = Array.from({ length: 12 }, (_, i) => `Paragraph ${i + 1}: a steady queue, idempotent writes and a retry budget keep the service calm.`).join("\n\n");

// Counts the scroll commands the page sends to a following phone.
const WATCH_SYNC = `
  window.__scrollCommands = [];
  const originalFetch = window.fetch;
  window.fetch = function (input, init) {
    const url = typeof input === "string" ? input : input && input.url;
    if (url && url.includes("/copilot/sync_command")) {
      try { window.__scrollCommands.push(JSON.parse(init.body)); } catch { window.__scrollCommands.push(null); }
    }
    return originalFetch.apply(this, arguments);
  };
  const open = XMLHttpRequest.prototype.open;
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) { this.__url = String(url); return open.call(this, method, url, ...rest); };
  XMLHttpRequest.prototype.send = function (body) {
    if (this.__url.includes("/copilot/sync_command")) {
      try { window.__scrollCommands.push(JSON.parse(body)); } catch { window.__scrollCommands.push(null); }
    }
    return send.call(this, body);
  };
  return true;
`;

describe("the session screen in the desktop host", () => {
  let host, work, pulse, service, s, token, userId, recordId, windowId;

  const status = () => s.execute(`return ${q('[data-testid="interview-session"]')}?.dataset.status ?? null`);
  const layout = () => s.execute(`return ${q('[data-testid="interview-session"]')}?.dataset.layout ?? null`);
  const cardCount = () => s.execute(`return document.querySelectorAll('[data-testid="qa-card"]').length`);
  const toolsOn = () => s.execute(`return Number(${q('[data-testid="ai-tools-count"]')}?.textContent ?? 0)`);
  const press = async (keys) => {
    await xdotool("windowactivate", "--sync", windowId);
    await xdotool("key", "--clearmodifiers", keys);
  };
  const pressEscape = () => s.execute(`document.activeElement?.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })); return true;`);
  const resize = async (width, height) => {
    await xdotool("windowsize", "--sync", windowId, String(width), String(height));
    await sleep(400);
  };

  async function ask(question, tools) {
    await api("/__test/question_script", { body: { question, answer: LONG_ANSWER, delay_ms: 0, chunk_size: 400, tools } });
    const before = await cardCount();
    await s.type('[data-testid="typed-question"]', question);
    await s.click('[data-testid="send-typed-question"]');
    await waitFor(
      () => s.execute(`return [...document.querySelectorAll('[data-testid="qa-card"]')].some((c) => c.innerText.includes(${JSON.stringify(question)}) && c.querySelector('[data-testid="answer"]')?.innerText.includes("Paragraph 12"))`),
      { message: `the answer to "${question}"`, timeout: 20000 },
    );
    const asked = await s.execute(`return [...document.querySelectorAll('[data-testid="qa-card"] [data-testid="question"]')].filter((n) => n.innerText.includes(${JSON.stringify(question)})).length`);
    assert.equal(asked, 1, "one card for the typed question");
    assert.ok((await cardCount()) > before);
  }

  before(async () => {
    host = await startSoundHost("session-screen", { microphone: true });
    ({ work, pulse, service, s } = host);
    [windowId] = await waitFor(() => visibleWindows().then((w) => (w.length ? w : null)), { message: "the host's window" });
    await resize(1280, 860);
    ({ token, user_id: userId } = await api("/__test/users", { body: { member_days: 30 } }));
    assert.ok("ok" in (await s.invoke("store_auth_token", { token })));
    ({ record_id: recordId } = await api("/copilot/create", {
      token,
      body: { interview_type: 1, company: "Acme", position: "Backend engineer", language_name: "英文", job_desc: "Payments platform." },
    }));
    await s.execute("localStorage.setItem('interviewAudioPreferences', JSON.stringify({ sourceMode: 1 })); return true;");
  });

  after(async () => {
    await host?.stop();
  });

  test("a level-1 user is refused a level-2 tool by the menu and by the service", async () => {
    await s.navigate(`brevanto://localhost/interview/${recordId}`);
    await waitFor(async () => (await status()) === "ready", { message: "the ready screen", timeout: 20000 });
    await s.click('[data-testid="ai-tools-menu"]');
    await waitFor(() => s.execute(`return !!${q('[data-testid="ai-tool-deepThink"]')}`), { message: "the tools menu" });
    assert.equal(await s.execute(`return ${q('[data-testid="ai-tool-deepThink"]')}.dataset.disabled`), "true");
    await pressEscape();
    // The service checks the level on a running record.
    const { record_id: running } = await api("/__test/records", { body: { user_id: userId, status: 1 } });
    const refused = await s.executeAsync(
      `const [token, recordId, done] = arguments;
       fetch("http://127.0.0.1:8002/copilot/question", {
         method: "POST",
         headers: { "jwt-token": token, "Content-Type": "application/json" },
         body: JSON.stringify({ record_id: recordId, question: "What changed in TLS 1.3?", enable_web_search: true }),
       }).then(async (r) => done({ status: r.status, body: await r.json() }), (e) => done({ error: String(e) }));`,
      token,
      running,
    );
    assert.equal(refused.status, 402, JSON.stringify(refused));
    assert.equal(refused.body.code, 1216);
  });

  test("a level-2 user goes from the ready screen to the finish, with shortcuts, narrowing and a filled screen", async () => {
    await api("/__test/user_standing", { body: { user_id: userId, cumulative_amount_cents: LEVEL_2_CENTS } });
    await s.navigate(`brevanto://localhost/interview/${recordId}`);
    await waitFor(async () => (await status()) === "ready", { message: "the ready screen", timeout: 20000 });

    // The ready screen: mode cards with the stored choice, the checks and the user guide.
    assert.equal(await s.execute(`return ${q('[data-testid="mode-card-1"]')}.dataset.selected`), "true");
    assert.ok(await s.execute(`return !!${q('[data-testid="ready-text"]')}`));
    await s.click('[data-testid="open-user-guide"]');
    await waitFor(() => s.execute(`return !!${q('[data-testid="user-guide-dialog"] [data-testid="screenshot-guide"]')}`), { message: "the user guide" });
    await pressEscape();
    await waitFor(() => s.execute(`return !${q('[data-testid="user-guide-dialog"]')}`), { message: "the guide closed" });

    await s.click('[data-testid="start-session"]');
    await waitFor(async () => (await status()) === "live", { message: "the session live", timeout: 20000 });

    // No questions yet: the shortcut guide and the tutorial button, whose panel plays the service's clip.
    await waitFor(() => s.execute(`return !!${q('[data-testid="shortcut-guide"]')}`), { message: "the shortcut guide" });
    await s.click('[data-testid="open-tutorial"]');
    const video = await waitFor(
      () => s.execute(`const v = ${q('[data-testid="tutorial-video"]')}; return v && v.readyState >= 1 ? { src: v.src, width: v.videoWidth } : null;`),
      { message: "the tutorial clip loaded", timeout: 15000 },
    );
    assert.match(video.src, /\/static\/tutorial\.webm$/);
    assert.equal(video.width, 320);
    await s.click('[data-testid="tutorial-close"]');
    writeFileSync("/tmp/brevanto-session-screen-guide.png", await s.screenshot());

    await ask("How would you design a rate limiter?", ["web_search", "calculator"]);
    assert.equal(await s.execute(`return ${q('[data-testid="shortcut-guide"]')}`), null, "the first question replaces the guide");
    await ask("What is the cost of 12 shards at 40 dollars?", ["calculator"]);
    await ask("Tell me about a production incident.", ["web_search"]);
    await waitFor(() => s.execute(`return document.querySelectorAll('[data-testid="tool-badge-web_search"]').length === 2`), { message: "search badges" });
    // The outline has one entry per card (the substitute's recognizer may add a question of its own).
    const entries = await s.execute(`return [...document.querySelectorAll('[data-testid="outline-entry"]')].map((e) => e.textContent)`);
    assert.equal(entries.length, await cardCount(), JSON.stringify(entries));
    for (const asked of ["production incident", "12 shards", "rate limiter"]) assert.ok(entries.some((e) => e.includes(asked)), JSON.stringify(entries));
    await s.execute(WATCH_SYNC);

    // Scroll shortcuts: one press, one step of the list and one command for a following phone.
    await s.execute(`${q('[data-testid="message-list"]')}.scrollTop = 0; return true;`);
    await sleep(800);
    await press("ctrl+j");
    await sleep(1200);
    const down = await s.execute(`return ${q('[data-testid="message-list"]')}.scrollTop`);
    const seen = await s.execute(`const l = ${q('[data-testid="message-list"]')}; return { commands: window.__scrollCommands, height: l.scrollHeight, client: l.clientHeight }`);
    assert.ok(Math.abs(down - 200) <= 2, `scrolled down one step: ${down} ${JSON.stringify(seen)}`);
    await press("ctrl+k");
    await sleep(1200);
    const up = await s.execute(`return ${q('[data-testid="message-list"]')}.scrollTop`);
    assert.ok(up <= 2, `scrolled back up: ${up}`);
    const commands = await s.execute("return window.__scrollCommands");
    assert.deepEqual(
      commands.map((c) => [c.command, c.action, c.payload.amount]),
      [
        ["scroll", "down", 200],
        ["scroll", "up", 200],
      ],
    );

    // Deep thinking: one press turns it on once.
    const toolsBefore = await toolsOn();
    await press("alt+7");
    await sleep(900);
    assert.equal(await toolsOn(), toolsBefore + 1, "deep thinking switched on by one press");
    await press("alt+7");
    await sleep(900);
    assert.equal(await toolsOn(), toolsBefore);

    // Pause: one press pauses, and it stays paused.
    await press("ctrl+0");
    await waitFor(async () => (await status()) === "paused", { message: "paused by the shortcut" });
    await sleep(1200);
    assert.equal(await status(), "paused");
    await press("ctrl+0");
    await waitFor(async () => (await status()) === "live", { message: "resumed by the shortcut" });

    // Screenshot: one press, one picture question answered.
    await api("/__test/question_script", { body: { stream: "vision", answer: "The screen shows the session.", delay_ms: 0, chunk_size: 200 } });
    const before = await cardCount();
    await press("ctrl+q");
    await waitFor(
      () => s.execute(`return [...document.querySelectorAll('[data-testid="qa-card"]')].some((c) => c.querySelector('[data-testid="question"] img') && c.querySelector('[data-testid="answer"]')?.innerText.includes("The screen shows"))`),
      { message: "the screenshot question answered", timeout: 25000 },
    );
    await sleep(1500);
    assert.equal(await cardCount(), before + 1, "one card per press");
    await sleep(300);
    writeFileSync(WIDE_SCREENSHOT, await s.screenshot());

    // Narrowing to 700 px: the narrow layout of the same live session, still on system audio.
    const url = await s.url();
    await resize(700, 860);
    await waitFor(async () => (await layout()) === "narrow", { message: "the narrow layout", timeout: 10000 });
    assert.equal(await s.url(), url);
    assert.equal(await status(), "live");
    assert.equal(await s.execute(`return ${q('[data-testid="interview-session"]')}.dataset.mode`), "1", "the running capture keeps its mode");
    assert.equal(await cardCount(), before + 1);
    await sleep(1500);
    writeFileSync(NARROW_SCREENSHOT, await s.screenshot());
    await resize(1280, 860);
    await waitFor(async () => (await layout()) === "wide", { message: "back to the wide layout" });
    assert.ok(await s.execute(`return !!${q('[data-testid="question-outline"]')}`), "the outline opens again");

    await s.execute(`${q('[data-testid="finish-session"]')}.click(); return true;`);
    await waitFor(async () => (await status()) === "finished", { message: "finished", timeout: 20000 });
    const stored = (await api("/copilot/detail", { token, query: { record_id: recordId } })).details.length;
    assert.ok(stored >= 4, `the three typed questions and the screenshot are kept: ${stored}`);
    await waitFor(() => s.execute(`return ${q('[data-testid="stat-total-value"]')}?.textContent === "${stored}"`), {
      message: "the statistics of the finished record",
      timeout: 15000,
    }).catch(async (error) => {
      throw new Error(`${error.message}: ${await s.execute(`return ${q('[data-testid="session-stats"]')}?.innerText`)}`);
    });
    assert.equal(await s.execute(`return document.querySelectorAll('[data-testid="outline-entry"]').length`), await cardCount());
    assert.ok(await s.execute(`return document.querySelectorAll('[data-testid^="tool-badge-"]').length >= 4`));
    assert.equal(await s.execute(`return ${q('[data-testid="session-status"]')}.textContent`), "Interview finished");
    writeFileSync(FINISHED_SCREENSHOT, await s.screenshot());
  });
});
