import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService();
  await svc.post("/__test/clock", null, { now: NOW });
});
after(() => svc.close());

const NOW = 1_800_000_000;

/** Reads a chat reply the way the client does: `data:` lines of {content, done}, then [DONE]. */
async function chat(token: string, id: number, message: string) {
  const res = await fetch(`${svc.base}/realtime_mock/${id}/chat`, {
    method: "POST",
    headers: { "Content-Type": "application/json", "jwt-token": token },
    body: JSON.stringify({ message, duration: 7 }),
  });
  const text = await res.text();
  if (!res.ok) return { status: res.status, error: JSON.parse(text), text: "", lines: [] as string[] };
  const lines = text.split("\n").filter((l) => l.startsWith("data:"));
  const content = lines
    .map((l) => l.slice(5).trim())
    .filter((l) => l !== "[DONE]")
    .map((l) => JSON.parse(l).content as string)
    .join("");
  return { status: res.status, error: null, text: content, lines };
}

async function start(position = "Backend Engineer") {
  const { token } = await svc.user();
  const created = await svc.post("/realtime_mock/sessions", token, { position });
  assert.equal(created.status, 200, JSON.stringify(created.body));
  return { token, id: created.body.session_id as number, welcome: created.body.welcome_message as string };
}

test("an interview runs its questions, reacts to each answer and closes with a report", async () => {
  const { token, id, welcome } = await start();
  assert.match(welcome, /Backend Engineer/);

  const first = await chat(token, id, "I spent four years building payment microservices in Kotlin");
  assert.equal(first.status, 200);
  assert.equal(first.lines.at(-1), "data: [DONE]");
  assert.ok(first.lines.length > 3, "the reply arrives in several pieces");
  assert.match(first.text, /You mentioned "microservices"/);
  assert.match(first.text, /Next question:/);

  const running = await svc.get("/realtime_mock/record", token, { page: 1, size: 100 });
  assert.deepEqual(
    running.body.records.map((r: any) => [r.id, r.status, r.end_time]),
    [[id, 1, null]],
  );

  const brief = await chat(token, id, "Yes.");
  assert.match(brief.text, /quite brief/);
  const last = await chat(token, id, "I would ask for data and write a short design comparison");
  assert.match(last.text, /last question/);

  const ended = await chat(token, id, "one more thing");
  assert.equal(ended.status, 400);
  assert.deepEqual(ended.error, { code: 1001, message: "面试已结束" });

  // The report takes a moment: status 2 first, then 3 with a type-3 detail.
  const generating = await svc.get("/realtime_mock/detail", token, { record_id: id });
  assert.equal(generating.body.info.status, 2);
  assert.equal(generating.body.info.end_time, NOW);
  assert.ok(!generating.body.details.some((d: any) => d.type === 3));
  await svc.post("/__test/clock", null, { advance_seconds: 5 });
  const done = await svc.get("/realtime_mock/detail", token, { record_id: id });
  assert.equal(done.body.info.status, 3);
  assert.deepEqual(
    done.body.details.map((d: any) => d.type),
    [1, 2, 1, 2, 1, 2, 1, 3],
  );
  const report = done.body.details.at(-1).content as string;
  assert.match(report, /Questions answered: 3 of 3/);
  assert.match(report, /1 answer\(s\) were very short/);
});

test("one running interview per user: a second start is refused with 1213 until it is finished", async () => {
  const { token, id } = await start("Data Scientist");
  const again = await svc.post("/realtime_mock/sessions", token, { position: "Product Manager" });
  assert.equal(again.status, 409);
  assert.equal(again.body.code, 1213);

  const finished = await svc.post("/realtime_mock/finish", token, { record_id: id });
  assert.equal(finished.status, 200);
  assert.equal(finished.body.status, 2);
  const twice = await svc.post("/realtime_mock/finish", token, { record_id: id });
  assert.equal(twice.status, 200, "finishing again is harmless");

  const next = await svc.post("/realtime_mock/sessions", token, { position: "Product Manager" });
  assert.equal(next.status, 200);
  const list = await svc.get("/realtime_mock/record", token, { page: 1, size: 10 });
  assert.equal(list.body.count, 2);
  assert.deepEqual(
    list.body.records.map((r: any) => r.position),
    ["Product Manager", "Data Scientist"],
  );
});

test("another user's interview reads as missing on every route", async () => {
  const { id } = await start();
  const other = await svc.user();
  for (const reply of [
    await svc.get("/realtime_mock/detail", other.token, { record_id: id }),
    await svc.post("/realtime_mock/finish", other.token, { record_id: id }),
    await chat(other.token, id, "hello there, this is not my interview"),
  ]) {
    assert.equal(reply.status, 404);
  }
  const list = await svc.get("/realtime_mock/record", other.token);
  assert.equal(list.body.count, 0);
});

for (const [name, path, body] of [
  ["blank position", "/realtime_mock/sessions", { position: "  " }],
  ["missing record id", "/realtime_mock/finish", {}],
] as const) {
  test(`a bad request is refused before anything is written: ${name}`, async () => {
    const { token } = await svc.user();
    const reply = await svc.post(path, token, body);
    assert.equal(reply.status, 400);
    assert.equal(reply.body.code, 1001);
  });
}

test("a sign-in token is required", async () => {
  const reply = await svc.post("/realtime_mock/sessions", null, { position: "QA Engineer" });
  assert.equal(reply.status, 401);
});
