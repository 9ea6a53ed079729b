import { test, describe, after, before } from "node:test";
import assert from "node:assert/strict";
import WebSocket from "ws";
import { startService, type TestService } from "./helpers.js";
import { ScriptedRecognizer, type RecognizedSentence } from "../src/modules/asr/index.js";
import { applyHotwords } from "../src/modules/asr/hotwords.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

/** PCM16 LE at 16 kHz: a 300 Hz tone of the given amplitude, or silence. */
function pcm(ms: number, amplitude = 0): Buffer {
  const samples = Math.round((ms * 16000) / 1000);
  const buffer = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; i++) buffer.writeInt16LE(Math.round(amplitude * Math.sin((2 * Math.PI * 300 * i) / 16000)), i * 2);
  return buffer;
}

function chunks(buffer: Buffer, size = 6400): Buffer[] {
  const out: Buffer[] = [];
  for (let i = 0; i < buffer.length; i += size) out.push(buffer.subarray(i, i + size));
  return out;
}

interface Client {
  ws: WebSocket;
  frames: any[];
  next(event: string, timeoutMs?: number): Promise<any>;
  closed: Promise<number>;
  send(frame: unknown): void;
}

async function connect(token: string | null, query: Record<string, string> = {}): Promise<Client> {
  const url = new URL("/asr/stream", svc.base.replace("http", "ws"));
  if (token) url.searchParams.set("token", token);
  for (const [k, v] of Object.entries(query)) url.searchParams.set(k, v);
  return open(url, (frame) => frame.header?.event);
}

/** A socket whose JSON frames are kept in order; `next` waits for the first unread one of a kind. */
async function open(url: URL, kindOf: (frame: any) => string | undefined): Promise<Client> {
  const ws = new WebSocket(url);
  const frames: any[] = [];
  let waiters: (() => void)[] = [];
  ws.on("message", (data, isBinary) => {
    if (isBinary) return;
    frames.push(JSON.parse(data.toString()));
    for (const wake of waiters) wake();
    waiters = [];
  });
  const closed = new Promise<number>((resolve) => ws.on("close", (code) => resolve(code)));
  await new Promise<void>((resolve, reject) => {
    ws.once("open", () => resolve());
    ws.once("error", reject);
  });
  let seen = 0;
  return {
    ws,
    frames,
    closed,
    send: (frame) => ws.send(JSON.stringify(frame)),
    async next(event, timeoutMs = 3000) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        while (seen < frames.length) {
          const frame = frames[seen++];
          if (kindOf(frame) === event) return frame;
        }
        const left = deadline - Date.now();
        if (left <= 0) throw new Error(`no ${event} frame; got ${JSON.stringify(frames)}`);
        await new Promise<void>((resolve) => {
          const timer = setTimeout(resolve, left);
          waiters.push(() => {
            clearTimeout(timer);
            resolve();
          });
        });
      }
    },
  };
}

const runTask = (taskId = "a".repeat(32), languageCode = "en-US") => ({
  header: { action: "run-task", task_id: taskId, streaming: "duplex" },
  payload: {
    task_group: "audio",
    task: "asr",
    function: "recognition",
    parameters: { format: "pcm", sample_rate: 16000, max_sentence_silence: 1000 },
    language_code: languageCode,
    input: {},
  },
});
const finishTask = { header: { action: "finish-task", task_id: "a".repeat(32), streaming: "duplex" }, payload: { input: {} } };

function sentences(client: Client) {
  return client.frames.filter((f) => f.header?.event === "result-generated").map((f) => f.payload.output.sentence);
}

async function seedRecord(userId: number): Promise<number> {
  const reply = await svc.post("/__test/records", null, { user_id: userId });
  return reply.body.record_id;
}

describe("/asr/stream", () => {
  test("speech in, scripted partials then a final out, finish-task answered with task-finished", async () => {
    const user = await svc.user();
    const recordId = await seedRecord(user.id);
    await svc.post("/__test/asr/transcript", null, { record_id: recordId, sentences: ["Tell me about your last project please", "Second line"] });
    const client = await connect(user.token, { record_id: String(recordId) });
    client.ws.send(pcm(200, 8000)); // before task-started: not part of the task
    client.send(runTask());
    const started = await client.next("task-started");
    assert.equal(started.header.task_id, "a".repeat(32));
    assert.equal(started.header.audio_stream_mode, "continuous");

    for (const chunk of chunks(Buffer.concat([pcm(400), pcm(1500, 8000), pcm(1200), pcm(800, 8000), pcm(1200)]))) client.ws.send(chunk);
    await client.next("result-generated");
    const deadline = Date.now() + 3000;
    while (sentences(client).filter((s) => s.sentence_end).length < 2 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));

    const all = sentences(client);
    const firstFinal = all.findIndex((s) => s.sentence_end);
    const partials = all.slice(0, firstFinal);
    assert.ok(partials.length >= 2, `partials before the final: ${JSON.stringify(all)}`);
    for (const partial of partials) {
      assert.equal(partial.end_time, null);
      assert.equal(partial.index, 0);
      assert.ok("Tell me about your last project please".startsWith(partial.text), partial.text);
    }
    assert.deepEqual(
      all.filter((s) => s.sentence_end).map((s) => [s.index, s.text]),
      [
        [0, "Tell me about your last project please"],
        [1, "Second line"],
      ],
    );
    const final = all[firstFinal];
    assert.ok(Math.abs(final.begin_time - 400) <= 40 && Math.abs(final.end_time - 1900) <= 40, JSON.stringify(final));

    const sessions = (await svc.get("/__test/asr/sessions", null)).body.sessions;
    const mine = sessions.find((s: any) => s.record_id === String(recordId));
    assert.equal(mine.bytes_received, pcm(5100).length, "the audio sent before task-started is not counted");

    client.send(finishTask);
    await client.next("task-finished");
    client.ws.close();
  });

  test("finish-task during an utterance still delivers its final before task-finished", async () => {
    const user = await svc.user();
    const client = await connect(user.token);
    client.send(runTask("b".repeat(32), "zh-CN"));
    await client.next("task-started");
    for (const chunk of chunks(pcm(600, 8000))) client.ws.send(chunk);
    client.send(finishTask);
    await client.next("task-finished");
    const events = client.frames.map((f) => f.header.event);
    assert.deepEqual(events.slice(-2), ["result-generated", "task-finished"]);
    const last = sentences(client).at(-1);
    assert.equal(last.sentence_end, true);
    assert.equal(last.text, "请先做一个简单的自我介绍。", "the default Chinese script for a zh task");
    client.ws.close();
  });

  test("scripted failures: task-failed with its message, a close, and silence instead of task-started", async () => {
    const user = await svc.user();
    await svc.post("/__test/asr/failure", null, { mode: "task-failed", message: "quota used up" });
    await svc.post("/__test/asr/failure", null, { mode: "close" });
    await svc.post("/__test/asr/failure", null, { mode: "no-task-started" });

    const failed = await connect(user.token);
    failed.send(runTask());
    const frame = await failed.next("task-failed");
    assert.equal(frame.header.error_message, "quota used up");
    await failed.closed;

    const closing = await connect(user.token);
    closing.send(runTask());
    assert.equal(await closing.closed, 1011);
    assert.deepEqual(closing.frames, []);

    const silent = await connect(user.token);
    silent.send(runTask());
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(silent.frames, []);
    silent.ws.close();

    const healthy = await connect(user.token);
    healthy.send(runTask());
    await healthy.next("task-started");
    healthy.ws.close();
  });

  test("bad frames fail the task", async () => {
    const user = await svc.user();
    for (const [frame, message] of [
      ["not json", "Invalid frame"],
      [JSON.stringify({ header: { action: "run-task" } }), "task_id is required"],
      [JSON.stringify({ header: { action: "dance" } }), "Unknown action"],
      [JSON.stringify({ ...runTask(), payload: { parameters: { sample_rate: 44100 } } }), "Only 16000 Hz audio is supported"],
    ] as const) {
      const client = await connect(user.token);
      client.ws.send(frame);
      assert.equal((await client.next("task-failed")).header.error_message, message);
      await client.closed;
    }
  });

  test("the control route sends exact results to the running tasks of one record", async () => {
    const user = await svc.user();
    const [first, second] = [await seedRecord(user.id), await seedRecord(user.id)];
    const a = await connect(user.token, { record_id: String(first) });
    const b = await connect(user.token, { record_id: String(second) });
    for (const client of [a, b]) {
      client.send(runTask());
      await client.next("task-started");
    }
    const reply = await svc.post("/__test/asr/emit", null, { record_id: first, text: "面试官你好", index: 4, end_time: 0, sentence_end: false });
    assert.equal(reply.body.delivered, 1);
    const frame = await a.next("result-generated");
    assert.deepEqual(frame.payload.output.sentence, { text: "面试官你好", index: 4, end_time: 0, sentence_end: false, heartbeat: false });
    await new Promise((r) => setTimeout(r, 50));
    assert.equal(sentences(b).length, 0);
    a.ws.close();
    b.ws.close();
  });

  test("needs a valid sign-in token", async () => {
    await assert.rejects(connect(null), /401/);
    await assert.rejects(connect("bvt.not-a-token"), /401/);
  });

  test("a named record must be the user's own and not deleted", async () => {
    const owner = await svc.user();
    const stranger = await svc.user();
    const record = await seedRecord(owner.id);
    const deleted = await seedRecord(owner.id);
    assert.equal((await svc.post("/copilot/delete", owner.token, { record_id: deleted })).status, 200);
    const cases: [string, string, Record<string, string>, RegExp | null][] = [
      ["the owner", owner.token, { record_id: String(record) }, null],
      ["no record (a practice interview)", stranger.token, {}, null],
      ["another user's record", stranger.token, { record_id: String(record) }, /404/],
      ["a deleted record", owner.token, { record_id: String(deleted) }, /404/],
      ["a record that does not exist", owner.token, { record_id: "987654" }, /404/],
      ["not a number", owner.token, { record_id: "1 OR 1=1" }, /400/],
    ];
    for (const [label, token, query, refused] of cases) {
      const opened = connect(token, query);
      if (refused) {
        // An upgrade let through is closed again so a failing case cannot hold the service open.
        opened.then((client) => client.ws.close(), () => undefined);
        await assert.rejects(opened, refused, label);
        continue;
      }
      const client = await opened;
      client.send(runTask());
      await client.next("task-started");
      client.ws.close();
    }
  });
});

const directRunTask = (parameters: Record<string, unknown> = {}, languageCode = "en-US") => {
  const frame = runTask("d".repeat(32), languageCode);
  Object.assign(frame.payload.parameters, { azure_region: "northeurope", direct_speech_protocol: 2 }, parameters);
  return frame;
};

/** The fake provider's socket, addressed the way the front end builds it. */
function providerUrl(token: string, extra: [string, string][] = []): URL {
  const url = new URL("/__test/elevenlabs/v1/speech-to-text/realtime", svc.base.replace("http", "ws"));
  const query = new URLSearchParams({
    model_id: "scribe_v2_realtime",
    token,
    audio_format: "pcm_16000",
    commit_strategy: "vad",
    vad_silence_threshold_secs: "1",
  });
  for (const [key, value] of extra) query.append(key, value);
  url.search = query.toString();
  return url;
}

const openProvider = (url: URL) => open(url, (frame) => frame.message_type);

const audioFrame = (audio: Buffer, extra: Record<string, unknown> = {}) => ({
  message_type: "input_audio_chunk",
  audio_base_64: audio.toString("base64"),
  sample_rate: 16000,
  ...extra,
});

async function handOver(script: Record<string, unknown>, parameters: Record<string, unknown> = {}) {
  const user = await svc.user();
  const recordId = await seedRecord(user.id);
  await svc.post("/__test/asr/direct", null, { record_id: recordId, ...script });
  const control = await connect(user.token, { record_id: String(recordId) });
  control.send(directRunTask(parameters));
  const handover = await control.next("direct-speech");
  return { user, recordId, control, handover };
}

async function sessionOf(recordId: number) {
  const { sessions } = (await svc.get("/__test/asr/sessions", null)).body;
  return sessions.find((s: any) => s.record_id === String(recordId));
}

describe("direct speech hand-over", () => {
  test("ElevenLabs: a token instead of task-started, the fake provider recognises the audio, the service socket keeps only keep-alives", async () => {
    const user = await svc.user();
    const recordId = await seedRecord(user.id);
    const other = await seedRecord(user.id);
    await svc.post("/__test/asr/transcript", null, { record_id: recordId, sentences: ["Walk me through your design"] });
    await svc.post("/__test/asr/direct", null, { record_id: recordId, context: "Earlier: hello", keyterms: ["Kafka", "a&b=c"] });

    // the script belongs to one record; another record's task runs on the service
    const elsewhere = await connect(user.token, { record_id: String(other) });
    elsewhere.send(directRunTask());
    await elsewhere.next("task-started");
    elsewhere.ws.close();

    const control = await connect(user.token, { record_id: String(recordId) });
    control.send(directRunTask());
    const handover = await control.next("direct-speech");
    assert.equal(handover.header.task_id, "d".repeat(32));
    const { token, ...rest } = handover.direct;
    assert.match(token, /^dst_[A-Za-z0-9_-]{32}$/);
    assert.deepEqual(rest, { provider: "elevenlabs", language: "en-US", context: "Earlier: hello", keyterms: ["Kafka", "a&b=c"] });

    const provider = await openProvider(providerUrl(token, [["language_code", "en"], ["secondary_languages", "zh"], ["keyterms", "Kafka"], ["keyterms", "a&b=c"]]));
    await provider.next("session_started");
    const speech = chunks(Buffer.concat([pcm(300), pcm(1500, 8000), pcm(1200)]));
    speech.forEach((chunk, i) => provider.send(audioFrame(chunk, i === 0 ? { previous_text: "Earlier: hello" } : {})));
    await provider.next("partial_transcript");
    const committed = await provider.next("committed_transcript");
    assert.equal(committed.text, "Walk me through your design");
    provider.send(audioFrame(Buffer.alloc(0), { commit: true }));
    assert.equal((await provider.next("committed_transcript")).text, "", "a commit with nothing pending is still answered");

    control.send({ header: { action: "keepalive" } });
    control.ws.send(pcm(200, 8000)); // a stray chunk is counted, not recognised
    await new Promise((r) => setTimeout(r, 100));
    const mine = await sessionOf(recordId);
    assert.deepEqual(
      { direct: mine.direct, started: mine.started, keepalives: mine.keepalives, later_actions: mine.later_actions, later_audio_bytes: mine.later_audio_bytes },
      { direct: "elevenlabs", started: false, keepalives: 1, later_actions: [], later_audio_bytes: 6400 },
    );
    assert.equal(control.frames.length, 1, "nothing but the hand-over on the service socket");

    const { sessions } = (await svc.get("/__test/elevenlabs/sessions", null)).body;
    const seen = sessions.find((s: any) => s.record_id === String(recordId));
    assert.equal(seen.previous_text, "Earlier: hello");
    assert.deepEqual(seen.query.keyterms, ["Kafka", "a&b=c"]);
    assert.equal(seen.bytes_received, speech.reduce((n, c) => n + c.length, 0));

    // the token was spent by the first connection
    const again = await openProvider(providerUrl(token));
    assert.equal((await again.next("auth_error")).error, "Invalid or expired token");
    assert.equal(await again.closed, 1008);
    provider.ws.close();
    control.ws.close();
  });

  test("Azure: the hand-over carries the client's region and lifetime; refresh-token renews for the same region", async () => {
    const { control, handover } = await handOver({ provider: "azure", expires_in: 300, phrases: ["gRPC"] }, { azure_region: "japaneast" });
    const { token, ...rest } = handover.direct;
    assert.deepEqual(rest, {
      provider: "azure",
      language: "en-US",
      region: "japaneast",
      segmentation_silence_ms: 800,
      phrases: ["gRPC"],
      phrase_weight: 1,
      expires_in: 300,
    });
    control.send({ header: { action: "refresh-token" }, payload: {} });
    const renewed = await control.next("speech-token-refreshed");
    assert.equal(renewed.direct.provider, "azure");
    assert.equal(renewed.direct.region, "japaneast");
    assert.equal(renewed.direct.expires_in, 300);
    assert.notEqual(renewed.direct.token, token);
    control.ws.close();
  });

  test("Azure: a region the client cannot use gives the default one", async () => {
    const { control, handover } = await handOver({ provider: "azure" }, { azure_region: "mars-1" });
    assert.equal(handover.direct.region, "westus2");
    assert.equal(handover.direct.expires_in, 540);
    control.ws.close();
  });

  test("a client without the hand-over protocol keeps recognition on the service", async () => {
    const user = await svc.user();
    const recordId = await seedRecord(user.id);
    await svc.post("/__test/asr/direct", null, { record_id: recordId });
    const old = await connect(user.token, { record_id: String(recordId) });
    old.send(runTask());
    await old.next("task-started");
    old.ws.close();
    const current = await connect(user.token, { record_id: String(recordId) });
    current.send(directRunTask());
    await current.next("direct-speech");
    current.ws.close();
  });

  test("refresh-token is refused without an Azure hand-over", async () => {
    const user = await svc.user();
    const plain = await connect(user.token);
    plain.send(runTask());
    await plain.next("task-started");
    plain.send({ header: { action: "refresh-token" }, payload: {} });
    assert.equal((await plain.next("task-failed")).header.error_message, "No direct speech session to refresh");

    const { control } = await handOver({ provider: "elevenlabs" });
    control.send({ header: { action: "refresh-token" }, payload: {} });
    assert.equal((await control.next("task-failed")).header.error_message, "Only Azure speech tokens are refreshed");
    await control.closed;
  });

  test("the fake provider refuses what the real one would", async () => {
    const cases: [string, (token: string) => URL, string][] = [
      ["an unknown token", () => providerUrl("dst_nope"), "auth_error"],
      ["another model", (token) => { const url = providerUrl(token); url.searchParams.set("model_id", "other"); return url; }, "input_error"],
    ];
    for (const [name, urlFor, kind] of cases) {
      const { control, handover } = await handOver({});
      const provider = await openProvider(urlFor(handover.direct.token));
      await provider.next(kind).catch((error) => assert.fail(`${name}: ${error}`));
      assert.equal(await provider.closed, 1008, name);
      control.ws.close();
    }

    const scripted = await handOver({ provider_error: "quota_exceeded" });
    const refused = await openProvider(providerUrl(scripted.handover.direct.token));
    await refused.next("quota_exceeded");
    scripted.control.ws.close();

    const late = await handOver({});
    await svc.post("/__test/clock", null, { advance_seconds: 901 });
    try {
      const expired = await openProvider(providerUrl(late.handover.direct.token));
      await expired.next("auth_error");
    } finally {
      await svc.post("/__test/clock", null, { now: null });
    }
    late.control.ws.close();
  });
});

describe("voice detection", () => {
  function run(audio: Buffer[], options = {}) {
    const out: RecognizedSentence[] = [];
    const recognizer = new ScriptedRecognizer(() => ["one two three four"], (s) => out.push(s), { partialEveryMs: 200, ...options });
    for (const piece of audio) recognizer.push(piece);
    return out;
  }

  test("clicks and quiet noise start nothing", () => {
    assert.deepEqual(run([pcm(500), pcm(40, 20000), pcm(1200), pcm(2000, 300), pcm(1200)]), []);
  });

  test("odd-sized pieces give the same result as whole frames", () => {
    const audio = Buffer.concat([pcm(300), pcm(900, 6000), pcm(1100)]);
    const whole = run([audio]);
    const pieces: Buffer[] = [];
    for (let i = 0; i < audio.length; i += 333) pieces.push(audio.subarray(i, i + 333));
    assert.deepEqual(run(pieces), whole);
    assert.deepEqual(
      whole.map((s) => [s.text, s.sentence_end]),
      [
        ["one", false],
        ["one two", false],
        ["one two three", false],
        ["one two three", false],
        ["one two three four", true],
      ],
    );
  });

  test("the sentence ends only after the configured silence", () => {
    const speech = [pcm(200), pcm(500, 6000)];
    assert.equal(run([...speech, pcm(900)], { maxSentenceSilenceMs: 1000 }).filter((s) => s.sentence_end).length, 0);
    assert.equal(run([...speech, pcm(1000)], { maxSentenceSilenceMs: 1000 }).filter((s) => s.sentence_end).length, 1);
    assert.equal(run([...speech, pcm(300)], { maxSentenceSilenceMs: 300 }).filter((s) => s.sentence_end).length, 1);
  });
});

describe("hot words in recognition", () => {
  const cases: [string, string, string[], string][] = [
    ["another case becomes the library's spelling", "we run kubernetes at acme", ["Kubernetes", "ACME"], "we run Kubernetes at ACME"],
    ["whole words only", "the acmeville office", ["ACME"], "the acmeville office"],
    ["blanks inside a phrase may differ", "we use spring   boot daily", ["Spring Boot"], "we use Spring Boot daily"],
    ["the longer word wins over a word inside it", "spring boot and spring", ["Spring", "Spring Boot"], "Spring Boot and Spring"],
    ["a Latin word between Han characters", "我用iphone开发", ["iPhone"], "我用iPhone开发"],
    ["a mixed-script word matches inside Han text", "我在gitlab仓库提交", ["GitLab仓库"], "我在GitLab仓库提交"],
    ["punctuation in a word is literal", "c++ and c", ["C++"], "C++ and c"],
    ["no words, no change", "kubernetes", [], "kubernetes"],
  ];
  for (const [label, line, words, expected] of cases) {
    test(label, () => assert.equal(applyHotwords(line, words), expected));
  }

  test("the record's library reaches the scripted transcript", async () => {
    const user = await svc.user();
    const group = await svc.post("/__test/hotword_groups", null, { user_id: user.id, words: ["Kubernetes", { word: "ACME", pinned: true }] });
    const created = await svc.post("/copilot/create", user.token, { company: "Acme", position: "SRE", interview_type: 1, hotword_group_id: group.body.id });
    const recordId = created.body.record_id;
    await svc.post("/__test/asr/transcript", null, { record_id: recordId, sentences: ["how do you run kubernetes at acme"] });
    const client = await connect(user.token, { record_id: String(recordId) });
    client.send(runTask());
    await client.next("task-started");
    for (const chunk of chunks(Buffer.concat([pcm(1200, 8000), pcm(1200)]))) client.ws.send(chunk);
    const deadline = Date.now() + 3000;
    while (!sentences(client).some((s) => s.sentence_end) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    assert.equal(sentences(client).find((s) => s.sentence_end)?.text, "how do you run Kubernetes at ACME");
    client.ws.close();
  });
});
