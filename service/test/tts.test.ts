import { test, describe, after, before, beforeEach } from "node:test";
import assert from "node:assert/strict";
import WebSocket from "ws";
import { startService, type TestService } from "./helpers.js";
import { readSample } from "../src/modules/tts/index.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());
beforeEach(async () => {
  await svc.post("/__test/tts/reset", null);
});

type Received = { json: any } | { audio: Buffer };

interface Client {
  ws: WebSocket;
  received: Received[];
  closed: Promise<number>;
  send(frame: unknown): void;
  /** Waits until a JSON frame matches. */
  until(match: (frame: any) => boolean, timeoutMs?: number): Promise<any>;
  audio(): Buffer;
  json(): any[];
}

async function connect(token: string | null): Promise<Client> {
  const url = new URL("/tts/stream", svc.base.replace("http", "ws"));
  url.searchParams.set("client_region", "US");
  if (token) url.searchParams.set("token", token);
  const ws = new WebSocket(url);
  const received: Received[] = [];
  ws.on("message", (data, isBinary) => {
    const bytes = Buffer.isBuffer(data) ? data : Buffer.from(data as ArrayBuffer);
    received.push(isBinary ? { audio: bytes } : { json: JSON.parse(bytes.toString()) });
  });
  const closed = new Promise<number>((resolve) => ws.on("close", (code) => resolve(code)));
  await new Promise<void>((resolve, reject) => {
    ws.once("open", () => resolve());
    ws.once("error", reject);
  });
  const json = () => received.flatMap((r) => ("json" in r ? [r.json] : []));
  return {
    ws,
    received,
    closed,
    send: (frame) => ws.send(JSON.stringify(frame)),
    json,
    audio: () => Buffer.concat(received.flatMap((r) => ("audio" in r ? [r.audio] : []))),
    async until(match, timeoutMs = 5000) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const hit = json().find(match);
        if (hit) return hit;
        if (Date.now() > deadline) throw new Error(`no matching frame; got ${JSON.stringify(json())}`);
        await new Promise((r) => setTimeout(r, 10));
      }
    },
  };
}

const header = (action: string, taskId: string) => ({ action, task_id: taskId, streaming: "duplex" });
const runTask = (taskId: string, format = "mp3") => ({
  header: header("run-task", taskId),
  payload: {
    task_group: "audio",
    task: "tts",
    function: "SpeechSynthesizer",
    model: "azure-neural",
    parameters: { text_type: "PlainText", voice: "", format, sample_rate: 22050, volume: 50, rate: 1, pitch: 1 },
    input: {},
  },
});
const continueTask = (taskId: string, text: string) => ({ header: header("continue-task", taskId), payload: { input: { text } } });
const finishTask = (taskId: string) => ({ header: header("finish-task", taskId), payload: { input: {} } });
const isEvent = (name: string) => (frame: any) => frame.header?.event === name;

async function script(body: Record<string, unknown>) {
  const reply = await svc.post("/__test/tts/script", null, body);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
}

describe("/tts/stream", () => {
  test("refuses a socket without a sign-in token", async () => {
    await assert.rejects(connect(null), /401/);
  });

  test("a task streams the sample as binary pieces once text arrives, and task-finished comes after the last piece", async () => {
    const user = await svc.user();
    const client = await connect(user.token);
    client.send(runTask("task-1"));
    assert.equal((await client.until(isEvent("task-started"))).header.task_id, "task-1");
    client.send(continueTask("task-1", "Hello"));
    client.send(continueTask("task-1", " world"));
    // Audio starts before the task is finished: the text streams in, so does the speech.
    const deadline = Date.now() + 3000;
    while (client.audio().length === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 10));
    assert.ok(client.audio().length > 0, "a piece before finish-task");
    client.send(finishTask("task-1"));
    await client.until(isEvent("task-finished"));

    assert.ok(client.audio().equals(readSample()), "the pieces join up to the whole sample");
    assert.ok(client.received.filter((r) => "audio" in r).length > 1, "sent in more than one piece");
    assert.ok("json" in client.received.at(-1)! && isEvent("task-finished")((client.received.at(-1) as any).json), "nothing after the end");

    const { sessions, sample_bytes: sampleBytes } = (await svc.get("/__test/tts/sessions", null)).body;
    const task = sessions.find((s: any) => s.user_id === user.id).tasks[0];
    assert.deepEqual([task.text, task.bytes, task.ended], ["Hello world", sampleBytes, true]);

    // The socket serves the next task.
    client.send(runTask("task-2"));
    await client.until((f) => isEvent("task-started")(f) && f.header.task_id === "task-2");
    client.send(finishTask("task-2"));
    await client.until((f) => isEvent("task-finished")(f) && f.header.task_id === "task-2");
    assert.equal(client.audio().length, readSample().length, "a task without text speaks nothing");
    client.ws.close();
  });

  test("the base64 form: header-less audio pieces, then done", async () => {
    const user = await svc.user();
    await script({ mode: "base64", chunk_size: 5000, delay_ms: 0 });
    const client = await connect(user.token);
    client.send(runTask("b64"));
    await client.until(isEvent("task-started"));
    client.send(continueTask("b64", "Read this"));
    client.send(finishTask("b64"));
    await client.until((f) => f.done === true);
    const frames = client.json();
    const pieces = frames.filter((f) => typeof f.audio === "string");
    assert.equal(pieces.length, Math.ceil(readSample().length / 5000));
    assert.ok(Buffer.concat(pieces.map((f) => Buffer.from(f.audio, "base64"))).equals(readSample()));
    assert.equal(client.audio().length, 0, "no binary frames");
    assert.ok(!frames.some(isEvent("task-finished")));
    assert.deepEqual(frames.at(-1), { done: true });
    client.ws.close();
  });

  const failures: [string, Record<string, unknown>, (client: Client) => Promise<void>][] = [
    [
      "task-failed with a message",
      { mode: "task-failed", message: "voice quota used up" },
      async (client) => {
        const frame = await client.until(isEvent("task-failed"));
        assert.equal(frame.header.error_message, "voice quota used up");
        assert.equal(await client.closed, 1000);
      },
    ],
    [
      "task-failed with only a code",
      { mode: "task-failed", error_code: "Throttling" },
      async (client) => {
        const frame = await client.until(isEvent("task-failed"));
        assert.deepEqual([frame.header.error_message, frame.header.error_code], [undefined, "Throttling"]);
      },
    ],
    [
      "a header-less error frame",
      { mode: "error-frame", message: "bad voice" },
      async (client) => assert.deepEqual(await client.until((f) => "error" in f), { error: "bad voice" }),
    ],
    ["the socket dropped", { mode: "close" }, async (client) => assert.equal(await client.closed, 1011)],
  ];
  for (const [name, body, check] of failures) {
    test(`scripted failure at run-task: ${name}`, async () => {
      const user = await svc.user();
      await script(body);
      const client = await connect(user.token);
      client.send(runTask("fails"));
      await check(client);
      assert.ok(!client.json().some(isEvent("task-started")));
      client.ws.close();
    });
  }

  test("a task that fails midway has sent the pieces before it, then task-failed and a closed socket", async () => {
    const user = await svc.user();
    await script({ mode: "binary", fail_after_pieces: 2, chunk_size: 1000, delay_ms: 0, message: "engine crashed" });
    const client = await connect(user.token);
    client.send(runTask("mid"));
    await client.until(isEvent("task-started"));
    client.send(continueTask("mid", "Long answer"));
    assert.equal((await client.until(isEvent("task-failed"))).header.error_message, "engine crashed");
    assert.ok(client.audio().equals(readSample().subarray(0, 2000)));
    await client.closed;
  });

  test("a delay holds each piece back", async () => {
    const user = await svc.user();
    await script({ delay_ms: 150, chunk_size: 20000 });
    const client = await connect(user.token);
    client.send(runTask("slow"));
    await client.until(isEvent("task-started"));
    const sentAt = Date.now();
    client.send(continueTask("slow", "Hi"));
    client.send(finishTask("slow"));
    await client.until(isEvent("task-finished"));
    // Two pieces and the end, each after the delay.
    assert.ok(Date.now() - sentAt >= 3 * 150 - 20, `${Date.now() - sentAt} ms`);
    client.ws.close();
  });

  const protocolErrors: [string, (c: Client) => void, string][] = [
    ["text before any run-task", (c) => c.send(continueTask("none", "Hi")), "No task is running"],
    ["text for another task id", (c) => (c.send(runTask("mine")), c.send(continueTask("other", "Hi"))), "No task is running"],
    ["a second run-task while one runs", (c) => (c.send(runTask("one")), c.send(runTask("two"))), "Task already running"],
    ["a format other than MP3", (c) => c.send(runTask("wav", "wav")), "Only mp3 audio is supported"],
    ["a run-task without a task id", (c) => c.send({ header: { action: "run-task" }, payload: {} }), "task_id is required"],
    ["a frame that is not JSON", (c) => c.ws.send("{not json"), "Invalid frame"],
    ["audio sent to the service", (c) => c.ws.send(Buffer.from([1, 2, 3])), "Audio is not accepted here"],
  ];
  for (const [name, act, message] of protocolErrors) {
    test(`refused: ${name}`, async () => {
      const user = await svc.user();
      const client = await connect(user.token);
      act(client);
      assert.equal((await client.until(isEvent("task-failed"))).header.error_message, message);
      assert.equal(await client.closed, 1000);
    });
  }

  test("the script route is checked and exists only in test mode", async () => {
    assert.equal((await svc.post("/__test/tts/script", null, { mode: "shout" })).status, 400);
    const normal = await startService({ testMode: false });
    try {
      assert.equal((await normal.post("/__test/tts/script", null, {})).status, 404);
    } finally {
      await normal.close();
    }
  });
});
