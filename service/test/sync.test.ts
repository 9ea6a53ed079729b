import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { WebSocket } from "ws";
import { startService, expectError, uploadFile, jpegBytes, type TestService } from "./helpers.js";
import { translate } from "../src/domain/translations.js";
import { DEVICE_REPLACED_CLOSE_CODE, DEVICE_REPLACED_TEXT, RECORD_ENDED_CLOSE_CODE } from "../src/modules/sync/index.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

const ORIGIN = { Origin: "http://127.0.0.1:4173" };

/** One socket client: every frame it received, in order, and how it was closed. */
class Peer {
  readonly frames: any[] = [];
  private waiters: { match: (f: any) => boolean; resolve: (f: any) => void }[] = [];
  readonly closed: Promise<{ code: number; reason: string }>;

  constructor(readonly ws: WebSocket) {
    ws.on("message", (data) => {
      const frame = JSON.parse(String(data));
      this.frames.push(frame);
      for (const waiter of [...this.waiters]) {
        if (waiter.match(frame)) {
          this.waiters = this.waiters.filter((w) => w !== waiter);
          waiter.resolve(frame);
        }
      }
    });
    this.closed = new Promise((resolve) => ws.once("close", (code, reason) => resolve({ code, reason: String(reason) })));
  }

  /** The first frame (already received or still to come) that matches. */
  next(match: (frame: any) => boolean, label = "a frame", timeoutMs = 3000): Promise<any> {
    const seen = this.frames.find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out waiting for ${label}; got ${JSON.stringify(this.frames)}`)), timeoutMs);
      this.waiters.push({ match, resolve: (f) => (clearTimeout(timer), resolve(f)) });
    });
  }

  send(frame: unknown): void {
    this.ws.send(JSON.stringify(frame));
  }

  close(): void {
    if (this.ws.readyState === WebSocket.OPEN || this.ws.readyState === WebSocket.CONNECTING) this.ws.close(1000);
  }
}

type Opened = { peer: Peer } | { status: number; body: any };

function connect(path: string, query: Record<string, string | number>, headers: Record<string, string> = ORIGIN): Promise<Opened> {
  const url = new URL(svc.base.replace("http", "ws") + path);
  for (const [k, v] of Object.entries(query)) url.searchParams.set(k, String(v));
  url.searchParams.set("client_region", "US");
  const ws = new WebSocket(url, { headers });
  return new Promise((resolve) => {
    ws.once("open", () => resolve({ peer: new Peer(ws) }));
    ws.once("unexpected-response", (_req, res) => {
      let text = "";
      res.on("data", (chunk) => (text += chunk));
      res.on("end", () => resolve({ status: res.statusCode ?? 0, body: text ? JSON.parse(text) : null }));
    });
  });
}

async function open(path: string, query: Record<string, string | number>): Promise<Peer> {
  const result = await connect(path, query);
  if (!("peer" in result)) throw new Error(`${path} refused: ${result.status} ${JSON.stringify(result.body)}`);
  return result.peer;
}

async function shortToken(token: string, query: Record<string, string | number>): Promise<string> {
  const reply = await svc.get("/login/generate_short_token", token, query);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body.short_token;
}

interface Session {
  userId: number;
  token: string;
  recordId: number;
  hostToken: string;
  viewerToken: string;
}

async function liveSession(fields: Record<string, unknown> = {}): Promise<Session> {
  const { id: userId, token } = await svc.user({ member_days: 30 });
  const seeded = await svc.post("/__test/records", null, { user_id: userId, status: 1, ...fields });
  assert.equal(seeded.status, 200, JSON.stringify(seeded.body));
  const recordId = seeded.body.record_id as number;
  return {
    userId,
    token,
    recordId,
    hostToken: await shortToken(token, { record_id: recordId, role: "host" }),
    viewerToken: await shortToken(token, { record_id: recordId }),
  };
}

const hostOf = (s: Session) => open("/copilot/sync_host", { record_id: s.recordId, short_token: s.hostToken });
const viewerOf = (s: Session, token = s.viewerToken) => open("/copilot/sync", { record_id: s.recordId, short_token: token });

function command(shortTokenValue: string | null, body: Record<string, unknown>, signIn: string | null = null) {
  const headers: Record<string, string> = {};
  if (shortTokenValue) headers["Short-Token"] = shortTokenValue;
  return svc.call("POST", "/copilot/sync_command", { token: signIn, body, headers });
}

async function streamQuestion(token: string, recordId: number, question: string): Promise<void> {
  const res = await fetch(svc.base + "/copilot/question", {
    method: "POST",
    headers: { "jwt-token": token, "Content-Type": "application/json" },
    body: JSON.stringify({ question, record_id: recordId, question_source: 1, copilot_mode: 1 }),
  });
  assert.equal(res.status, 200);
  await res.text();
}

test("a short token opens one record's channel in one part only", async () => {
  const s = await liveSession();
  const other = await liveSession();
  const unbound = await shortToken(s.token, {});
  const stranger = await svc.user();

  expectError(await svc.get("/login/generate_short_token", s.token, { role: "host" }), 400, 1001);
  expectError(await svc.get("/login/generate_short_token", stranger.token, { record_id: s.recordId }), 404, 1003);

  const refusals: [string, string, Record<string, string | number>, Record<string, string>, number][] = [
    ["a viewer link on the desktop's socket", "/copilot/sync_host", { record_id: s.recordId, short_token: s.viewerToken }, ORIGIN, 401],
    ["the desktop's token on the viewers' socket", "/copilot/sync", { record_id: s.recordId, short_token: s.hostToken }, ORIGIN, 401],
    ["a link made for another record", "/copilot/sync", { record_id: s.recordId, short_token: other.viewerToken }, ORIGIN, 401],
    ["a token made for no record", "/copilot/sync", { record_id: s.recordId, short_token: unbound }, ORIGIN, 401],
    ["an unknown token", "/copilot/sync", { record_id: s.recordId, short_token: "x".repeat(32) }, ORIGIN, 401],
    ["the sign-in token", "/copilot/sync_host", { record_id: s.recordId, short_token: s.token }, ORIGIN, 401],
    ["no token", "/copilot/sync", { record_id: s.recordId }, ORIGIN, 401],
    ["a foreign page", "/copilot/sync", { record_id: s.recordId, short_token: s.viewerToken }, { Origin: "https://evil.example" }, 403],
    ["no record id", "/copilot/sync", { short_token: s.viewerToken }, ORIGIN, 400],
  ];
  for (const [label, path, query, headers, status] of refusals) {
    const result = await connect(path, query, headers);
    assert.ok("status" in result, `${label}: refused`);
    assert.equal(result.status, status, label);
  }

  // The same link reads the record it was made for, and no other.
  const detail = await svc.call("GET", "/copilot/detail", { query: { record_id: s.recordId }, headers: { "Short-Token": s.viewerToken } });
  assert.equal(detail.status, 200);
  assert.equal(detail.body.record_id, s.recordId);
  const foreign = await svc.call("GET", "/copilot/detail", { query: { record_id: other.recordId }, headers: { "Short-Token": s.viewerToken } });
  expectError(foreign, 401, 1107);
});

test("the desktop's reports and acknowledgements reach the viewers, rebuilt field by field", async () => {
  const s = await liveSession();
  const host = await hostOf(s);
  const viewers = [await viewerOf(s), await viewerOf(s, await shortToken(s.token, { record_id: s.recordId }))];

  host.send({ type: "ping", time: Date.now() });
  viewers[0]!.send({ type: "ping", time: Date.now() });
  await host.next((f) => f.type === "system" && f.content === "pong", "pong to the host");
  await viewers[0]!.next((f) => f.type === "system" && f.content === "pong", "pong to the viewer");

  host.send({ type: "interview_pending", content: { id: "q-1", text: "Why Rust?", canAnswer: true, html: "<img onerror=x>" }, extra: 1 });
  host.send({ type: "interview_pending", content: { id: 7, text: "not an id", canAnswer: true } });
  host.send({ type: "answer_now_ack", content: { message_id: "q-1", status: "submitted" } });
  host.send({ type: "answer", content: "forged by the desktop", is_end: true });
  for (const viewer of viewers) {
    const pending = await viewer.next((f) => f.type === "interview_pending", "the pending report");
    assert.deepEqual(pending, { type: "interview_pending", content: { id: "q-1", text: "Why Rust?", canAnswer: true } });
    const ack = await viewer.next((f) => f.type === "answer_now_ack", "the acknowledgement");
    assert.deepEqual(ack.content, { message_id: "q-1", status: "submitted" });
  }
  await new Promise((r) => setTimeout(r, 100));
  for (const viewer of viewers) {
    assert.equal(viewer.frames.filter((f) => f.type === "interview_pending").length, 1, "a malformed report is dropped");
    assert.ok(!viewer.frames.some((f) => f.type === "answer"), "only reports and acknowledgements pass from the desktop");
  }

  // A viewer's frames go nowhere: its commands travel over HTTP.
  viewers[0]!.send({ type: "command", content: { command: "screenshot", action: "fullscreen" } });
  await new Promise((r) => setTimeout(r, 100));
  assert.ok(!host.frames.some((f) => f.type === "command"));
  for (const p of [host, ...viewers]) p.close();
});

test("viewer commands reach the desktop as frames the service builds", async () => {
  const s = await liveSession();

  // No desktop yet: delivered nowhere, and the viewer is told so.
  const alone = await command(s.viewerToken, { record_id: s.recordId, target: "host", command: "answer_now", action: "submit", payload: { message_id: "q-1" } });
  assert.equal(alone.status, 200);
  assert.equal(alone.body.connected, false);

  const host = await hostOf(s);
  const answerNow = await command(s.viewerToken, {
    record_id: s.recordId,
    target: "host",
    command: "answer_now",
    action: "submit",
    payload: { message_id: "q-2", note: "<script>" },
    content: { command: "screenshot" },
  });
  assert.equal(answerNow.status, 200);
  assert.equal(answerNow.body.connected, true);
  const frame = await host.next((f) => f.type === "command", "the answer-now command");
  assert.deepEqual(frame, { type: "command", content: { command: "answer_now", action: "submit", payload: { message_id: "q-2" } } });

  const shot = await command(s.viewerToken, { record_id: s.recordId, target: "host", command: "screenshot", action: "fullscreen" });
  assert.equal(shot.status, 200);
  assert.equal(shot.body.connected, true);
  const screenshot = await host.next((f) => f.content?.command === "screenshot", "the screenshot command");
  assert.equal(screenshot.content.action, "fullscreen");
  assert.equal(screenshot.content.command_id, shot.body.command_id);

  // Each remote screenshot captures the whole screen: a second one right after is refused.
  expectError(await command(s.viewerToken, { record_id: s.recordId, target: "host", command: "screenshot", action: "fullscreen" }), 429, 1214);
  await svc.post("/__test/clock", null, { advance_seconds: 2 });
  assert.equal((await command(s.viewerToken, { record_id: s.recordId, target: "host", command: "screenshot", action: "fullscreen" })).status, 200);
  await svc.post("/__test/clock", null, { now: null });

  const badCommands: [string, string | null, string | null, Record<string, unknown>, number, number][] = [
    ["answer now without an id", s.viewerToken, null, { command: "answer_now", action: "submit", payload: {} }, 400, 1001],
    ["answer now with a numeric id", s.viewerToken, null, { command: "answer_now", action: "submit", payload: { message_id: 5 } }, 400, 1001],
    ["answer now cancelled", s.viewerToken, null, { command: "answer_now", action: "cancel", payload: { message_id: "q" } }, 400, 1001],
    ["an unknown command", s.viewerToken, null, { command: "reload", action: "now" }, 400, 1001],
    ["a viewer mirroring a scroll", s.viewerToken, null, { command: "scroll", action: "up" }, 403, 1211],
    ["the desktop's token", s.hostToken, null, { command: "screenshot", action: "fullscreen" }, 401, 1107],
    ["no token at all", null, null, { command: "screenshot", action: "fullscreen" }, 401, 1107],
  ];
  for (const [label, viewerToken, signIn, body, status, code] of badCommands) {
    const reply = await command(viewerToken, { record_id: s.recordId, target: "host", ...body }, signIn);
    assert.equal(reply.status, status, `${label}: ${JSON.stringify(reply.body)}`);
    assert.equal(reply.body.code, code, label);
  }
  host.close();
});

test("the desktop's scroll reaches the viewers; commands on a record not running are refused by name", async () => {
  const s = await liveSession();
  const viewer = await viewerOf(s);
  const scroll = await command(null, { record_id: s.recordId, command: "scroll", action: "down", payload: { target: "content", unit: "px", amount: 200 } }, s.token);
  assert.equal(scroll.status, 200);
  assert.equal(scroll.body.connected, true);
  const frame = await viewer.next((f) => f.type === "command", "the scroll command");
  assert.deepEqual(frame.content, { command: "scroll", action: "down", payload: { target: "content", unit: "px", amount: 200 } });
  expectError(await command(null, { record_id: s.recordId, command: "scroll", action: "down", payload: { amount: "lots" } }, s.token), 400, 1001);

  const ready = await liveSession({ status: 3 });
  const refused = await command(ready.viewerToken, { record_id: ready.recordId, target: "host", command: "screenshot", action: "fullscreen" });
  expectError(refused, 409, 1302);
  assert.equal(refused.body.message, "record is not in progress");
  viewer.close();
});

test("an answer streams to the viewers as it is produced, under the id the record keeps", async () => {
  const s = await liveSession();
  const viewer = await viewerOf(s);
  await svc.post("/__test/question_script", null, { question: "What is a closure?", answer: "A function with its scope.", think: "Define it.", delay_ms: 0 });
  await streamQuestion(s.token, s.recordId, "What is a closure?");

  const end = await viewer.next((f) => f.type === "answer" && f.is_end, "the final answer piece");
  const exchange = viewer.frames.filter((f) => f.session_id === end.session_id);
  assert.deepEqual(
    [...new Set(exchange.map((f) => f.type))],
    ["question", "think", "answer"],
    "the question, then the reasoning, then the answer",
  );
  assert.equal(exchange[0].content, "What is a closure?");
  assert.equal(exchange.filter((f) => f.type === "answer").map((f) => f.content).join(""), "A function with its scope.");
  assert.ok(exchange.every((f) => Number.isInteger(f.time) && typeof f.fast_response !== "string"));

  const detail = await svc.get("/copilot/detail", s.token, { record_id: s.recordId });
  assert.equal(detail.body.details.at(-1).session_id, end.session_id, "history and live pieces name the same exchange");

  // A failing stream reaches the viewers as an error notice of that exchange.
  await svc.post("/__test/question_script", null, { question: "Fail please", mode: "stream_error", code: 1007, message: "model down", delay_ms: 0 });
  await streamQuestion(s.token, s.recordId, "Fail please");
  const notice = await viewer.next((f) => f.type === "system" && typeof f.content === "object", "the error notice");
  assert.deepEqual(notice.content, { code: 1007, message: "model down" });
  assert.equal(typeof notice.session_id, "string");
  viewer.close();
});

test("collected and submitted screenshots reach the viewers", async () => {
  const s = await liveSession({ interview_type: 2 });
  const viewer = await viewerOf(s);
  const upload = await uploadFile(svc, s.token, jpegBytes(640, 480));
  const url = upload.body.image_url as string;
  assert.equal((await svc.post("/copilot/upload_image", s.token, { record_id: s.recordId, image_url: url })).status, 200);
  const collecting = await viewer.next((f) => f.image_collection?.stage === "collecting", "the collected picture");
  assert.deepEqual(collecting, { type: "heartbeat", image_collection: { stage: "collecting", image_urls: [url] } });

  const res = await fetch(svc.base + "/copilot/vision", {
    method: "POST",
    headers: { "jwt-token": s.token, "Content-Type": "application/json" },
    body: JSON.stringify({ record_id: s.recordId, image_urls: [url] }),
  });
  await res.text();
  await viewer.next((f) => f.image_collection?.stage === "submitted", "the submitted pictures");
  const image = await viewer.next((f) => f.type === "image", "the picture of the exchange");
  assert.equal(image.content, url);
  await viewer.next((f) => f.type === "answer" && f.is_end && f.session_id === image.session_id, "the solution");
  viewer.close();
});

test("translations reach the viewers as they grow, and so do new settings", async () => {
  const s = await liveSession({ question_translation_language: "ja", answer_translation_language: "zh-CN" });
  const viewer = await viewerOf(s);
  await svc.post("/__test/translate_script", null, { delay_ms: 0, chunk_size: 4 });
  const res = await fetch(svc.base + "/copilot/translate", {
    method: "POST",
    headers: { "jwt-token": s.token, "Content-Type": "application/json" },
    body: JSON.stringify({ record_id: s.recordId, kind: "question", source: "Tell me about Kafka", translation_revision: 0 }),
  });
  await res.text();
  const done = await viewer.next((f) => f.type === "translation" && f.content.complete, "the finished translation");
  assert.deepEqual(done.content, { record_id: s.recordId, kind: "question", source: "Tell me about Kafka", text: translate("Tell me about Kafka", "ja"), language: "ja", revision: 0, complete: true });
  assert.ok(viewer.frames.filter((f) => f.type === "translation" && !f.content.complete).length > 1, "the pieces before it");

  await svc.post("/__test/records/translation_settings", null, { record_id: s.recordId, answer_translation_language: "fr" });
  const settings = await viewer.next((f) => f.type === "translation_settings", "the new settings");
  assert.deepEqual(settings.content, { question_translation_language: "ja", answer_translation_language: "fr", translation_revision: 1 });
  viewer.close();
});

test("a new desktop connection replaces the earlier one with its own close code", async () => {
  const s = await liveSession();
  const first = await hostOf(s);
  const second = await hostOf(s);
  const replaced = await first.next((f) => f.type === "system", "the replaced notice");
  assert.equal(replaced.content, DEVICE_REPLACED_TEXT);
  assert.equal((await first.closed).code, DEVICE_REPLACED_CLOSE_CODE);

  // The second one is the desktop now.
  const viewer = await viewerOf(s);
  await command(s.viewerToken, { record_id: s.recordId, target: "host", command: "answer_now", action: "submit", payload: { message_id: "q" } });
  await second.next((f) => f.type === "command", "the command on the new connection");
  second.close();
  viewer.close();
});

test("the end of the record closes every connection with 4001, and later ones at once", async () => {
  const s = await liveSession();
  const host = await hostOf(s);
  const viewer = await viewerOf(s);
  assert.equal((await svc.post("/copilot/finish", s.token, { record_id: s.recordId })).status, 200);
  for (const [label, peer] of [["host", host], ["viewer", viewer]] as const) {
    const lifecycle = await peer.next((f) => f.type === "lifecycle", `the ${label}'s lifecycle message`);
    assert.deepEqual(lifecycle.content, { event: "record_ended", status: 2 });
    assert.equal((await peer.closed).code, RECORD_ENDED_CLOSE_CODE, label);
  }

  const late = await viewerOf(s);
  await late.next((f) => f.type === "lifecycle", "the lifecycle message of a late viewer");
  assert.equal((await late.closed).code, RECORD_ENDED_CLOSE_CODE);

  const deleted = await liveSession();
  const watcher = await viewerOf(deleted);
  await svc.post("/copilot/delete", deleted.token, { record_id: deleted.recordId });
  assert.deepEqual((await watcher.next((f) => f.type === "lifecycle", "the deleted record's end")).content, { event: "record_ended", status: 9 });
  assert.equal((await watcher.closed).code, RECORD_ENDED_CLOSE_CODE);
});

test("a viewer link stops working after a day", async () => {
  const s = await liveSession();
  await svc.post("/__test/clock", null, { advance_seconds: 24 * 3600 + 1 });
  try {
    expectError(await svc.call("GET", "/copilot/detail", { query: { record_id: s.recordId }, headers: { "Short-Token": s.viewerToken } }), 401, 1107);
    expectError(await command(s.viewerToken, { record_id: s.recordId, target: "host", command: "screenshot", action: "fullscreen" }), 401, 1107);
    const socket = await connect("/copilot/sync", { record_id: s.recordId, short_token: s.viewerToken });
    assert.ok("status" in socket && socket.status === 401);
  } finally {
    await svc.post("/__test/clock", null, { now: null });
  }
});
