import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

// Each body names a row that does not exist and carries one bad field: the bad field must be reported,
// which shows the body was read and checked before the route looked anything up.
const MISSING = 999999;
const cases: [string, Record<string, unknown>, RegExp][] = [
  ["/copilot/create", { company: "A", position: "B", interview_type: 1, resume_id: MISSING, job_desc: 5 }, /job_desc/],
  ["/copilot/candidate", { record_id: MISSING, result: "" }, /result/],
  ["/copilot/upload_image", { record_id: MISSING, image_url: "javascript:alert(1)" }, /image_url/],
  ["/copilot/question", { record_id: MISSING, question: "q", enable_web_search: "yes" }, /enable_web_search/],
  ["/copilot/vision", { record_id: MISSING, image_urls: ["https://elsewhere.example/a.jpg"] }, /image_urls/],
  ["/knowledge/group/upsert", { id: MISSING, group_name: "KB", knowledge_type: "video" }, /knowledge_type/],
  ["/knowledge/qa/insert", { group_id: MISSING, question: "Q", answer: " " }, /answer/],
  ["/knowledge/qa/upsert", { id: MISSING, question: "Q", answer: 3 }, /answer/],
  ["/knowledge/document/chunk/upsert", { id: 0, content: "c" }, /group_id/],
  ["/knowledge/import/confirm", { group_id: MISSING, type: "qa", qa_pairs: [] }, /qa_pairs/],
  ["/resume/save", { resume_id: MISSING, name: "" }, /name/],
];

test("write routes report a bad field before looking up the rows the body names", async () => {
  const { token } = await svc.user();
  for (const [path, body, field] of cases) {
    const reply = await svc.post(path, token, body);
    expectError(reply, 400, 1001);
    assert.match(reply.body.message, field, path);
  }
  const seeded = await svc.post("/__test/records", null, { user_id: MISSING, status: 7 });
  expectError(seeded, 400, 1001);
  assert.match(seeded.body.message, /status/);
});

test("a seeded record whose item cannot be stored leaves nothing behind", async () => {
  const { id, token } = await svc.user();
  const depth = 20_000;
  const deep = "[".repeat(depth) + "]".repeat(depth);
  const rawBody = `{"user_id":${id},"items":[{"question":"first"},{"question":"second","tool_trace":${deep}}]}`;
  const reply = await svc.call("POST", "/__test/records", { rawBody });
  assert.ok(reply.status >= 400, `status ${reply.status}`);
  const list = await svc.get("/copilot/record", token, { page: 1, page_size: 10 });
  assert.equal(list.body.count, 0);
});
