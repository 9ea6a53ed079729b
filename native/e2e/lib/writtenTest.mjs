// The road of a written test in the real host, shared by its desktop test and its benchmark:
// sign in at a member level that allows automatic screenshots, start a written test by clicks,
// show a question in a window of its own, and watch the question cards of the session page.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { clientGeometry, visibleWindows, xdotool } from "./desktop.mjs";
import { api } from "./service.mjs";
import { waitFor } from "./webdriver.mjs";

const webRequire = createRequire(resolve(dirname(fileURLToPath(import.meta.url)), "../../../web/package.json"));
const jpeg = webRequire("jpeg-js");

/** Cumulative spend that puts a user at level 3, where automatic screenshots are allowed. */
const LEVEL_3_CENTS = 3900;

export function decodeJpeg(buffer) {
  return jpeg.decode(buffer, { useTArray: true, formatAsRGBA: true });
}

export async function signInAtLevel3(s) {
  const { token, user_id: userId } = await api("/__test/users", { body: { member_days: 30 } });
  await api("/__test/user_standing", { body: { user_id: userId, cumulative_amount_cents: LEVEL_3_CENTS } });
  const stored = await s.invoke("store_auth_token", { token });
  if (!("ok" in stored)) throw new Error(`token not stored: ${JSON.stringify(stored)}`);
  return { token, userId };
}

const query = (selector) => `document.querySelector(${JSON.stringify(selector)})`;

export async function sessionStatus(s) {
  return s.execute(`return ${query('[data-testid="interview-session"]')}?.dataset.status ?? null`);
}

/** From the list of written tests to a running session, by clicks; returns the record id. */
export async function startWrittenTestByClicks(s, { company = "Acme", position = "Backend engineer" } = {}) {
  await s.navigate("brevanto://localhost/written-test");
  await waitFor(() => s.execute(`return !!${query('[data-testid="record-list-start"]')}`), { message: "the written-test list", timeout: 20000 });
  await s.click('[data-testid="record-list-start"]');
  await waitFor(() => s.execute(`return !!${query('[data-testid="start-written-test-dialog"]')}`), { message: "the start dialog" });
  await s.type('[data-testid="written-test-company"]', company);
  await s.click('[data-testid="job-picker-trigger"]');
  await s.click('[data-testid="job-picker-custom"]');
  await s.type('[data-testid="job-picker-custom-input"]', position);
  await s.click('[data-testid="written-test-submit"]');
  const url = await waitFor(async () => {
    const current = await s.url();
    return /\/interview\/\d+\?source=written-test$/.test(current) ? current : null;
  }, { message: "the new written test's session page", timeout: 15000 });
  const recordId = Number(url.match(/\/interview\/(\d+)/)[1]);
  await waitFor(async () => (await sessionStatus(s)) === "ready", { message: "the session, ready", timeout: 20000 });
  await s.click('[data-testid="start-session"]');
  await waitFor(async () => (await sessionStatus(s)) === "live", { message: "the session, live", timeout: 15000 });
  await waitFor(() => s.execute(`return ${query('[data-testid="triple-click-status"]')}?.dataset.tone === "success"`), {
    message: "triple-click monitoring on",
    timeout: 10000,
  });
  return recordId;
}

/** Moves the host's window to the top left, so the right of the screen is free for the question. */
export async function hostWindowToTheLeft() {
  const [id] = await waitFor(() => visibleWindows().then((w) => (w.length ? w : null)), { message: "the host's window" });
  await xdotool("windowmove", "--sync", id, "0", "0");
  return { id, geometry: await clientGeometry(id) };
}

/** A window showing the question, at a known place; its client area in screen points. */
export async function showQuestionWindow(text, { x = 1320, y = 80, width = 560, height = 240 } = {}) {
  const child = spawn("xmessage", ["-geometry", `${width}x${height}+${x}+${y}`, "-bg", "white", "-fg", "black", "-center", text], {
    stdio: "ignore",
  });
  const [id] = await waitFor(async () => {
    try {
      const { stdout } = await xdotool("search", "--onlyvisible", "--name", "^xmessage$");
      return stdout.split("\n").filter(Boolean);
    } catch {
      return null;
    }
  }, { message: "the question window" });
  return { child, id, geometry: await clientGeometry(id) };
}

/** Presses keys with the question window in front, as a user taking the test would. */
export async function pressOver(windowId, keys) {
  await xdotool("windowactivate", "--sync", windowId);
  await xdotool("key", "--clearmodifiers", keys);
}

export async function tripleClickAt(x, y) {
  await xdotool("mousemove", "--sync", String(x), String(y));
  await xdotool("click", "--repeat", "3", "--delay", "80", "1");
}

/**
 * Installed in the session page: every question card's states in order ("uploading",
 * "aiThinking", "answer"), when its first answer text showed, and uploads the test holds back.
 */
export const WATCH_CARDS = `
  const states = (window.__cardStates = {});
  const firstAnswerAt = (window.__firstAnswerAt = {});
  const check = () => {
    for (const card of document.querySelectorAll('[data-testid="qa-card"]')) {
      const id = card.dataset.messageId;
      const answer = card.querySelector('[data-testid="answer"]')?.textContent.trim();
      const stage = card.querySelector('[data-testid="vision-stage"]')?.dataset.stage;
      const state = answer ? "answer" : stage;
      if (!state) continue;
      const list = (states[id] ??= []);
      if (list[list.length - 1] !== state) list.push(state);
      if (answer && firstAnswerAt[id] === undefined) firstAnswerAt[id] = Date.now();
    }
  };
  new MutationObserver(check).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ["data-stage"] });
  const open = XMLHttpRequest.prototype.open;
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    this.__url = String(url);
    return open.call(this, method, url, ...rest);
  };
  XMLHttpRequest.prototype.send = function (body) {
    const hold = window.__holdUploadsMs;
    if (!hold || !this.__url.includes("/copilot/screenshot")) return send.call(this, body);
    const request = this;
    setTimeout(() => {
      try {
        send.call(request, body);
      } catch (error) {
        window.__heldUploadError = String(error);
      }
    }, hold);
  };
  return true;
`;

export async function cards(s) {
  return s.execute(`
    return [...document.querySelectorAll('[data-testid="qa-card"]')].map((card) => ({
      id: card.dataset.messageId,
      question: card.querySelector('[data-testid="question"]').innerText.trim(),
      images: [...card.querySelectorAll('[data-testid="question"] img')].map((img) => img.getAttribute("src")),
      answer: card.querySelector('[data-testid="answer"]')?.innerText.trim() ?? "",
      states: window.__cardStates?.[card.dataset.messageId] ?? [],
    }));`);
}

export async function recordItems(token, recordId) {
  return (await api("/copilot/detail", { token, query: { record_id: recordId } })).details ?? [];
}
