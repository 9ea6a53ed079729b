import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, type TestService } from "./helpers.js";
import { buildAnswer, chunkText } from "../src/modules/answers/index.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

interface Streamed {
  status: number;
  contentType: string;
  events: any[];
  /** The body as JSON when the reply was not an event stream. */
  json?: any;
  /** True when the connection broke before the stream ended. */
  broken: boolean;
}

async function ask(token: string | null, body: Record<string, unknown>): Promise<Streamed> {
  const headers: Record<string, string> = { Accept: "text/event-stream", "X-Client-Region": "US" };
  if (token) headers["jwt-token"] = token;
  const res = await fetch(svc.base + "/copilot/question", { method: "POST", headers, body: JSON.stringify(body) });
  const contentType = res.headers.get("content-type") ?? "";
  let text = "";
  let broken = false;
  try {
    text = await res.text();
  } catch {
    broken = true;
  }
  if (!contentType.includes("text/event-stream")) {
    return { status: res.status, contentType, events: [], json: JSON.parse(text), broken };
  }
  const events = text
    .split("\n\n")
    .map((frame) =>
      frame
        .split("\n")
        .filter((line) => line.startsWith("data: "))
        .map((line) => line.slice(6))
        .join("\n"),
    )
    .filter((data) => data !== "")
    .map((data) => JSON.parse(data));
  return { status: res.status, contentType, events, broken };
}

async function liveRecord(userId: number, fields: Record<string, unknown> = {}): Promise<number> {
  const reply = await svc.post("/__test/records", null, { user_id: userId, status: 1, ...fields });
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body.record_id;
}

async function script(fields: Record<string, unknown>) {
  const reply = await svc.post("/__test/question_script", null, { delay_ms: 0, ...fields });
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
}

const answerText = (events: any[]) =>
  events
    .filter((e) => e.type === "answer")
    .map((e) => e.content)
    .join("");

test("a question streams reasoning, then the answer in pieces, closed by an empty final piece", async () => {
  const user = await svc.user();
  const recordId = await liveRecord(user.id);
  await script({});
  const question = "How would you explain closures?";
  const reply = await ask(user.token, { question, question_source: 1, record_id: recordId, copilot_mode: 1 });
  assert.equal(reply.status, 200);
  assert.match(reply.contentType, /text\/event-stream/);

  const types = reply.events.map((e) => e.type);
  const firstAnswer = types.indexOf("answer");
  assert.ok(types.lastIndexOf("think") < firstAnswer, "reasoning comes before the answer");
  assert.deepEqual(reply.events.filter((e) => e.type === "think" && e.is_end).length, 1);
  assert.ok(!types.includes("tool_event"), "no tool events with the tools off");

  const answers = reply.events.filter((e) => e.type === "answer");
  assert.ok(answers.length > 10, "the answer arrives in many pieces");
  assert.deepEqual(
    answers.map((e) => e.is_end),
    [...Array(answers.length - 1).fill(false), true],
  );
  assert.equal(answers.at(-1).content, "");
  assert.ok(answers.every((e) => e.fast_response === false));

  const text = answerText(reply.events);
  assert.equal(text, buildAnswer(question), "the same question always gives the same answer");
  assert.match(text, /```ts\n[\s\S]+\n```/);
  assert.match(text, /\$\$\n.+\n\$\$/);
  assert.ok(text.includes("> How would you explain closures?"));
});

test("fast response comes from the record, and the switched-on tools stream their events first", async () => {
  const user = await svc.user();
  await svc.post("/__test/user_standing", null, { user_id: user.id, cumulative_amount_cents: 1900 });
  const recordId = await liveRecord(user.id);
  // Records are created with fast response off; the test sets the stored flag directly.
  svc.app.services.db.prepare("UPDATE records SET fast_response = 1 WHERE id = ?").run(recordId);
  await script({});
  const reply = await ask(user.token, {
    question: "What is 2+2?",
    record_id: recordId,
    enable_web_search: true,
    enable_calculator: true,
  });
  const tools = reply.events.filter((e) => e.type === "tool_event" || e.type === "tool_result");
  assert.deepEqual(
    tools.map((e) => [e.type, e.payload.event?.stage ?? e.payload.tool.tool, e.is_end]),
    [
      ["tool_event", "searching", false],
      ["tool_result", "web_search", true],
      ["tool_event", "calculating", false],
      ["tool_result", "calculator", true],
    ],
  );
  assert.equal(tools[1].payload.tool.results.sources.length, 3);
  assert.equal(tools[2].payload.event.tool, undefined, "the calculator progress event names no tool");
  const answers = reply.events.filter((e) => e.type === "answer");
  assert.ok(answers.every((e) => e.fast_response === true));
  assert.ok(reply.events.findIndex((e) => e.type === "answer") > reply.events.findIndex((e) => e.type === "tool_result"));
});

test("refusals answer a JSON error body instead of a stream", async () => {
  const rich = await svc.user();
  const poor = await svc.user({ remain_points: 0 });
  const live = await liveRecord(rich.id);
  const finished = await liveRecord(rich.id, { status: 2 });
  const poorRecord = await liveRecord(poor.id);
  const foreign = await liveRecord(poor.id);

  const cases: [string, string | null, Record<string, unknown>, number, number][] = [
    ["signed out", null, { question: "q", record_id: live }, 401, 1107],
    ["no credits left", poor.token, { question: "q", record_id: poorRecord }, 402, 1209],
    ["finished record", rich.token, { question: "q", record_id: finished }, 409, 1302],
    ["someone else's record", rich.token, { question: "q", record_id: foreign }, 404, 1003],
    ["blank question", rich.token, { question: "  ", record_id: live }, 400, 1001],
    ["no record", rich.token, { question: "q" }, 400, 1001],
  ];
  for (const [name, token, body, status, code] of cases) {
    const reply = await ask(token, body);
    assert.doesNotMatch(reply.contentType, /event-stream/, name);
    expectError({ status: reply.status, body: reply.json, headers: new Headers() }, status, code);
  }
});

test("scripted failures: error messages inside the stream, a dropped connection and the answer 'no'", async () => {
  const user = await svc.user();
  const recordId = await liveRecord(user.id);

  await script({ question: "err", mode: "stream_error", code: 1209, message: "Insufficient balance" });
  const streamError = await ask(user.token, { question: "err", record_id: recordId });
  assert.deepEqual(streamError.events.at(-1), { code: 1209, message: "Insufficient balance" });
  assert.equal(answerText(streamError.events), "");

  await script({ question: "sys", mode: "system_error", message: "Azure deployment missing" });
  const system = await ask(user.token, { question: "sys", record_id: recordId });
  assert.deepEqual(system.events.at(-1), { type: "system", content: "Azure deployment missing", is_end: true });

  await script({ question: "no?", mode: "no" });
  const no = await ask(user.token, { question: "no?", record_id: recordId });
  assert.equal(answerText(no.events), "no");
  assert.equal(no.events.at(-1).is_end, true);

  await script({ question: "drop", mode: "drop", answer: "0123456789".repeat(4), chunk_size: 10 });
  const dropped = await ask(user.token, { question: "drop", record_id: recordId });
  assert.ok(dropped.broken, "the connection breaks mid-stream");
  assert.ok(!dropped.events.some((e) => e.type === "answer" && e.is_end));

  // A scripted answer is taken by its own question only; others still get the generated one.
  await script({ question: "mine", answer: "scripted **answer**", chunk_size: 4 });
  const other = await ask(user.token, { question: "other", record_id: recordId });
  assert.equal(answerText(other.events), buildAnswer("other"));
  const mine = await ask(user.token, { question: "mine", record_id: recordId });
  assert.deepEqual(
    mine.events.filter((e) => e.type === "answer" && e.content).map((e) => e.content),
    ["scri", "pted", " **a", "nswe", "r**"],
  );

  // The shared failure script also reaches this route, before any stream opens.
  await svc.post("/__test/failures", null, { path: "/copilot/question", status: 402, code: 1209, message: "Insufficient balance" });
  const failed = await ask(user.token, { question: "q", record_id: recordId });
  expectError({ status: failed.status, body: failed.json, headers: new Headers() }, 402, 1209);
});

test("chunkText never splits a character made of two UTF-16 units", () => {
  assert.deepEqual(chunkText("a😀b😀c", 2), ["a😀", "b😀", "c"]);
  assert.deepEqual(chunkText("", 3), []);
});

test("a record reopens with every exchange that was answered to its end, oldest first", async () => {
  const user = await svc.user();
  await svc.post("/__test/user_standing", null, { user_id: user.id, cumulative_amount_cents: 1900 });
  const recordId = (await svc.post("/copilot/create", user.token, { company: "Acme", position: "Backend", interview_type: 1 })).body.record_id;
  await svc.post("/__test/clock", null, { now: 1_750_000_000 });
  await svc.post("/copilot/start", user.token, { record_id: recordId });
  svc.app.services.db.prepare("UPDATE records SET fast_response = 1 WHERE id = ?").run(recordId);

  await script({});
  const first = "What is a closure?";
  assert.equal((await ask(user.token, { question: first, record_id: recordId })).status, 200);
  await svc.post("/__test/clock", null, { advance_seconds: 40 });
  await script({});
  const second = "How fast is a hash lookup?";
  await ask(user.token, { question: second, record_id: recordId, enable_web_search: true, enable_calculator: true });
  // Neither a failed answer nor a text that is no question is an interviewer exchange.
  await script({ question: "broken", mode: "stream_error" });
  await ask(user.token, { question: "broken", record_id: recordId });
  await script({ question: "cut", mode: "drop" });
  await ask(user.token, { question: "cut", record_id: recordId });
  await svc.post("/__test/clock", null, { advance_seconds: 5 });
  await script({ question: "I worked on payments.", mode: "no" });
  await ask(user.token, { question: "I worked on payments.", record_id: recordId });
  await svc.post("/copilot/finish", user.token, { record_id: recordId });

  const detail = await svc.get("/copilot/detail", user.token, { record_id: recordId });
  const items = detail.body.details;
  assert.deepEqual(
    items.map((d: any) => [d.question, d.role, d.create_time, d.type]),
    [
      [first, "interviewer", 1_750_000_000, 1],
      [second, "interviewer", 1_750_000_040, 1],
      ["I worked on payments.", "candidate", 1_750_000_045, 1],
    ],
  );
  assert.equal(items[0].answer, buildAnswer(first));
  assert.match(items[0].think, /^The question has 4 words/);
  assert.deepEqual(items[0].images, []);
  assert.deepEqual(items[0].tool_trace, { version: 1, tools: [], fast_response: true });
  assert.equal(items[2].answer, "", "the marker of a text that is no question is not kept as an answer");
  const trace = items[1].tool_trace;
  assert.equal(trace.fast_response, true);
  assert.deepEqual(
    trace.tools.map((t: any) => [t.tool, t.status, t.events.map((e: any) => e.stage)]),
    [
      ["web_search", "completed", ["searching", "completed"]],
      ["calculator", "completed", ["calculating", "completed"]],
    ],
  );
  assert.equal(trace.tools[0].results.sources.length, 3);
  const sessions = items.map((d: any) => d.session_id);
  assert.ok(sessions.every((id: unknown) => typeof id === "string" && id !== ""));
  assert.equal(new Set(sessions).size, 3, "each exchange has its own session id");
  await svc.post("/__test/clock", null, { now: null });
});

test("an answer the client walks away from is not kept", async () => {
  const user = await svc.user();
  const recordId = await liveRecord(user.id);
  await script({ delay_ms: 30 });
  const abort = new AbortController();
  const res = await fetch(svc.base + "/copilot/question", {
    method: "POST",
    headers: { "jwt-token": user.token },
    body: JSON.stringify({ question: "Left half-way", record_id: recordId }),
    signal: abort.signal,
  });
  await res.body!.getReader().read();
  abort.abort();
  await new Promise((resolve) => setTimeout(resolve, 300));
  const detail = await svc.get("/copilot/detail", user.token, { record_id: recordId });
  assert.deepEqual(detail.body.details, []);
});
