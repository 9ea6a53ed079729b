import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, jpegBytes, uploadFile, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

interface Streamed {
  status: number;
  contentType: string;
  /** Data lines of the stream, JSON parsed except the closing marker. */
  events: any[];
  json?: any;
}

async function vision(token: string | null, body: Record<string, unknown>): Promise<Streamed> {
  const headers: Record<string, string> = { Accept: "text/event-stream" };
  if (token) headers["jwt-token"] = token;
  const res = await fetch(svc.base + "/copilot/vision", { method: "POST", headers, body: JSON.stringify(body) });
  const contentType = res.headers.get("content-type") ?? "";
  const text = await res.text();
  if (!contentType.includes("text/event-stream")) return { status: res.status, contentType, events: [], json: JSON.parse(text) };
  const events = text
    .split("\n\n")
    .filter((frame) => frame.startsWith("data: "))
    .map((frame) => frame.slice(6))
    .map((data) => (data === "[DONE]" ? data : JSON.parse(data)));
  return { status: res.status, contentType, events };
}

async function writtenTest(fields: Record<string, unknown> = {}) {
  const user = await svc.user(fields);
  const recordId = (await svc.post("/__test/records", null, { user_id: user.id, status: 1, interview_type: 2 })).body.record_id;
  const shot = async (width: number, height: number, fill?: number) => (await uploadFile(svc, user.token, jpegBytes(width, height, fill))).body.image_url as string;
  return { ...user, recordId, shot };
}

const answerOf = (events: any[]) => events.filter((e) => e.type === "answer").map((e) => e.content).join("");

test("a screenshot question streams reasoning and the solution, ends with [DONE] and is kept with the record", async () => {
  const t = await writtenTest();
  const url = await t.shot(1280, 720);
  await svc.post("/__test/question_script", null, { stream: "vision", delay_ms: 0 });
  const reply = await vision(t.token, { record_id: t.recordId, image_urls: [url] });
  assert.equal(reply.status, 200);
  assert.match(reply.contentType, /text\/event-stream/);
  assert.equal(reply.events.at(-1), "[DONE]");
  const types = reply.events.slice(0, -1).map((e) => e.type);
  assert.ok(types.lastIndexOf("think") < types.indexOf("answer"));
  const answers = reply.events.filter((e) => e.type === "answer");
  assert.equal(answers.at(-1).is_end, true);
  assert.ok(answers.every((e) => !("fast_response" in e)), "vision answers carry no fast-response mark");
  const answer = answerOf(reply.events);
  assert.match(answer, /Read from 1 screenshot \(1280×720\)/);

  await svc.post("/__test/question_script", null, { stream: "vision", delay_ms: 0 });
  const again = await vision(t.token, { record_id: t.recordId, image_urls: [url] });
  assert.equal(answerOf(again.events), answer, "the same picture gets the same answer");

  const detail = await svc.get("/copilot/detail", t.token, { record_id: t.recordId });
  const item = detail.body.details[0];
  assert.deepEqual([item.question, item.images, item.type, item.role, item.answer], ["", [url], 2, "interviewer", answer]);
  assert.equal(detail.body.details.length, 2);
});

test("several screenshots make one question about all of them", async () => {
  const t = await writtenTest();
  const urls = [await t.shot(800, 600, 1), await t.shot(1024, 768, 2)];
  await svc.post("/__test/question_script", null, { stream: "vision", delay_ms: 0 });
  const reply = await vision(t.token, { record_id: t.recordId, image_urls: urls, enable_calculator: true });
  assert.match(answerOf(reply.events), /Read from 2 screenshots \(800×600, 1024×768\)/);
  assert.ok(reply.events.some((e) => e.type === "tool_result" && e.payload.tool.tool === "calculator"));
  const detail = await svc.get("/copilot/detail", t.token, { record_id: t.recordId });
  assert.deepEqual(detail.body.details.map((d: any) => d.images), [urls]);
});

test("refusals answer {code, message} with an HTTP status instead of a stream", async () => {
  const t = await writtenTest();
  const poor = await writtenTest({ remain_points: 0 });
  const finished = (await svc.post("/__test/records", null, { user_id: t.id, status: 2, interview_type: 2 })).body.record_id;
  const mine = await t.shot(100, 100);
  const theirs = await poor.shot(100, 100);
  const cases: [string, string | null, Record<string, unknown>, number, number][] = [
    ["signed out", null, { record_id: t.recordId, image_urls: [mine] }, 401, 1107],
    ["no credits left", poor.token, { record_id: poor.recordId, image_urls: [theirs] }, 402, 1209],
    ["finished record", t.token, { record_id: finished, image_urls: [mine] }, 409, 1302],
    ["another user's record", t.token, { record_id: poor.recordId, image_urls: [mine] }, 404, 1003],
    ["another user's image", t.token, { record_id: t.recordId, image_urls: [theirs] }, 404, 1003],
    ["an address elsewhere", t.token, { record_id: t.recordId, image_urls: ["https://example.com/uploads/screenshots/x.jpg"] }, 400, 1001],
    ["no images", t.token, { record_id: t.recordId, image_urls: [] }, 400, 1001],
    ["eleven images", t.token, { record_id: t.recordId, image_urls: Array(11).fill(mine) }, 400, 1001],
  ];
  for (const [name, token, body, status, code] of cases) {
    const reply = await vision(token, body);
    assert.doesNotMatch(reply.contentType, /event-stream/, name);
    expectError({ status: reply.status, body: reply.json, headers: new Headers() }, status, code);
  }
  const detail = await svc.get("/copilot/detail", t.token, { record_id: t.recordId });
  assert.deepEqual(detail.body.details, [], "refused questions leave nothing in the record");
});

test("a failed vision answer reports the error in the stream, still ends with [DONE] and is not kept", async () => {
  const t = await writtenTest();
  await svc.post("/__test/question_script", null, { stream: "vision", mode: "stream_error", code: 1005, message: "Vision model unavailable", delay_ms: 0 });
  const reply = await vision(t.token, { record_id: t.recordId, image_urls: [await t.shot(10, 10)] });
  assert.deepEqual(reply.events.slice(-2), [{ code: 1005, message: "Vision model unavailable" }, "[DONE]"]);
  assert.deepEqual((await svc.get("/copilot/detail", t.token, { record_id: t.recordId })).body.details, []);
});
