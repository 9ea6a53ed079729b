import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, type TestService } from "./helpers.js";
import { translate, untranslate } from "../src/domain/translations.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

interface Frame {
  event: string;
  data: any;
}

interface Streamed {
  status: number;
  contentType: string;
  frames: Frame[];
  json?: any;
  broken: boolean;
}

async function translateRequest(token: string | null, body: Record<string, unknown>): Promise<Streamed> {
  const headers: Record<string, string> = { Accept: "text/event-stream", "Content-Type": "application/json", "X-Client-Region": "US" };
  if (token) headers["jwt-token"] = token;
  const res = await fetch(svc.base + "/copilot/translate", { method: "POST", headers, body: JSON.stringify(body) });
  const contentType = res.headers.get("content-type") ?? "";
  let text = "";
  let broken = false;
  try {
    text = await res.text();
  } catch {
    broken = true;
  }
  if (!contentType.includes("text/event-stream")) return { status: res.status, contentType, frames: [], json: JSON.parse(text), broken };
  const frames = text
    .split("\n\n")
    .filter((frame) => frame.includes("data: "))
    .map((frame) => {
      const lines = frame.split("\n");
      const event = lines.find((l) => l.startsWith("event: "))?.slice(7) ?? "message";
      const data = lines
        .filter((l) => l.startsWith("data: "))
        .map((l) => l.slice(6))
        .join("\n");
      return { event, data: JSON.parse(data) };
    });
  return { status: res.status, contentType, frames, broken };
}

async function record(userId: number, fields: Record<string, unknown> = {}): Promise<number> {
  const reply = await svc.post("/__test/records", null, {
    user_id: userId,
    status: 1,
    question_translation_language: "ja",
    answer_translation_language: "zh-CN",
    ...fields,
  });
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body.record_id;
}

async function script(fields: Record<string, unknown>) {
  const reply = await svc.post("/__test/translate_script", null, { delay_ms: 0, ...fields });
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
}

const detail = (token: string, recordId: number) => svc.get("/copilot/detail", token, { record_id: recordId }).then((r) => r.body);

test("the translation is a marked transform that gives the source back", () => {
  const source = "Tell me about **Kafka** 和 queues.";
  assert.equal(translate(source, "ja"), "[ja] Gryy zr nobhg **Xnsxn** 和 dhrhrf.");
  assert.deepEqual(untranslate(translate(source, "zh-CN")), { language: "zh-CN", source });
});

test("translation capabilities answer the protocol as available, and tests can script another answer", async () => {
  const probe = () => svc.get("/copilot/translation_capabilities", null).then((r) => [r.status, r.body.protocol_version, r.body.available]);
  assert.deepEqual(await probe(), [200, 2, true]);
  assert.deepEqual((await svc.get("/copilot/translation_capabilities", null)).body.languages, ["zh-CN", "en", "ja", "ko", "fr", "de", "es", "it", "ru", "nl"]);

  await svc.post("/__test/translation_capabilities", null, { protocol_version: 1, available: false });
  assert.deepEqual(await probe(), [200, 1, false]);
  await svc.post("/__test/translation_capabilities", null, {});
  assert.deepEqual(await probe(), [200, 2, true]);
});

test("a text streams as deltas that each hold the whole translation so far, then done; the record keeps it", async () => {
  const user = await svc.user();
  const recordId = await record(user.id);
  const source = "What is the difference between a process and a thread?";
  await script({ chunk_size: 10 });
  const reply = await translateRequest(user.token, { record_id: recordId, kind: "question", source, translation_revision: 0 });
  assert.equal(reply.status, 200);
  assert.match(reply.contentType, /text\/event-stream/);

  const expected = translate(source, "ja");
  const deltas = reply.frames.filter((f) => f.event === "delta").map((f) => f.data.translation.text);
  assert.equal(deltas.length, Math.ceil([...expected].length / 10));
  deltas.forEach((text, i) => assert.ok(expected.startsWith(text) && text.length > (deltas[i - 1]?.length ?? 0), `delta ${i} grows the text`));
  const last = reply.frames.at(-1)!;
  assert.equal(last.event, "done");
  assert.deepEqual(last.data.translation, { record_id: recordId, kind: "question", source, text: expected, language: "ja", revision: 0 });

  const answer = "A thread shares its process's memory.";
  await translateRequest(user.token, { record_id: recordId, kind: "answer", source: answer, translation_revision: 0 });
  const stored = await detail(user.token, recordId);
  assert.equal(stored.info.translation_revision, 0);
  assert.deepEqual(stored.translations, [
    { record_id: recordId, kind: "question", source, text: expected, language: "ja", revision: 0 },
    { record_id: recordId, kind: "answer", source: answer, text: translate(answer, "zh-CN"), language: "zh-CN", revision: 0 },
  ]);
});

test("a settings change raises the revision; a request under the old revision is refused as a conflict", async () => {
  const user = await svc.user();
  const recordId = await record(user.id);
  const changed = await svc.post("/__test/records/translation_settings", null, { record_id: recordId, answer_translation_language: "fr" });
  const settingsOf = ({ question_translation_language, answer_translation_language, translation_revision }: any) => ({
    question_translation_language,
    answer_translation_language,
    translation_revision,
  });
  assert.deepEqual(settingsOf(changed.body), { question_translation_language: "ja", answer_translation_language: "fr", translation_revision: 1 });
  const off = await svc.post("/__test/records/translation_settings", null, { record_id: recordId, question_translation_language: "" });
  assert.deepEqual(settingsOf(off.body), { question_translation_language: "", answer_translation_language: "fr", translation_revision: 2 });
  assert.equal((await detail(user.token, recordId)).info.translation_revision, 2);

  const old = await translateRequest(user.token, { record_id: recordId, kind: "answer", source: "Hello", translation_revision: 1 });
  expectError({ status: old.status, body: old.json, headers: new Headers() }, 409, 1001);
  assert.match(old.json.message, /settings changed/i);

  const current = await translateRequest(user.token, { record_id: recordId, kind: "answer", source: "Hello", translation_revision: 2 });
  assert.deepEqual(current.frames.at(-1)!.data.translation, { record_id: recordId, kind: "answer", source: "Hello", text: "[fr] Uryyb", language: "fr", revision: 2 });

  // The same text translated again under a later revision replaces the kept translation.
  await svc.post("/__test/records/translation_settings", null, { record_id: recordId, question_translation_language: "de" });
  await translateRequest(user.token, { record_id: recordId, kind: "answer", source: "Hello", translation_revision: 3 });
  assert.deepEqual(
    (await detail(user.token, recordId)).translations.map((t: any) => [t.source, t.language, t.revision]),
    [["Hello", "fr", 3]],
  );
});

test("requests that cannot be translated are refused before any stream", async () => {
  const owner = await svc.user();
  const other = await svc.user();
  const recordId = await record(owner.id, { question_translation_language: "" });
  const finished = await record(owner.id, { status: 2 });
  const base = { record_id: recordId, kind: "answer", source: "Hello", translation_revision: 0 };
  const cases: [string, string | null, Record<string, unknown>, number, number][] = [
    ["signed out", null, base, 401, 1107],
    ["another user's record", other.token, base, 404, 1003],
    ["a finished record", owner.token, { ...base, record_id: finished }, 409, 1302],
    ["a kind without a language", owner.token, { ...base, kind: "question" }, 400, 1001],
    ["an unknown kind", owner.token, { ...base, kind: "title" }, 400, 1001],
    ["a blank source", owner.token, { ...base, source: "  " }, 400, 1001],
    ["a question over 4,000 code points", owner.token, { ...base, kind: "question", source: "字".repeat(4001) }, 400, 1001],
    ["an answer over 16,000 code points", owner.token, { ...base, source: "😀".repeat(16001) }, 400, 1001],
  ];
  for (const [name, token, body, status, code] of cases) {
    const reply = await translateRequest(token, body);
    assert.equal(reply.frames.length, 0, name);
    expectError({ status: reply.status, body: reply.json, headers: new Headers() }, status, code);
  }
  const limit = await translateRequest(owner.token, { ...base, source: "😀".repeat(16000) });
  assert.equal(limit.frames.at(-1)?.event, "done", "an answer of exactly 16,000 code points is translated");
});

test("scripted failures: an error event, a dropped stream and a stale revision are not kept", async () => {
  const user = await svc.user();
  const recordId = await record(user.id);
  const ask = (source: string) => translateRequest(user.token, { record_id: recordId, kind: "answer", source, translation_revision: 0 });

  await script({ mode: "error", source: "one", message: "provider down" });
  await script({ mode: "drop", source: "two two two two two two two two two two two two two two two", chunk_size: 4 });
  await script({ mode: "stale", source: "three" });
  const failed = await ask("one");
  assert.deepEqual(failed.frames.map((f) => f.event), ["delta", "error"]);
  assert.deepEqual(failed.frames.at(-1)!.data, { message: "provider down" });

  const dropped = await ask("two two two two two two two two two two two two two two two");
  assert.ok(dropped.broken || !dropped.frames.some((f) => f.event === "done"), "a dropped stream never says done");

  const stale = await ask("three");
  assert.ok(stale.frames.length > 0 && stale.frames.every((f) => f.data.translation.revision === 1), "every result names another revision");

  assert.deepEqual((await detail(user.token, recordId)).translations, []);
});

test("a scripted source waits for its own request; the kind narrows a script", async () => {
  const user = await svc.user();
  const recordId = await record(user.id);
  await script({ kind: "question", mode: "error" });
  const answer = await translateRequest(user.token, { record_id: recordId, kind: "answer", source: "Hi", translation_revision: 0 });
  assert.equal(answer.frames.at(-1)!.event, "done");
  const question = await translateRequest(user.token, { record_id: recordId, kind: "question", source: "Hi", translation_revision: 0 });
  assert.equal(question.frames.at(-1)!.event, "error");
});
