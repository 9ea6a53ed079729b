import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

const interview = { company: "Acme", position: "Engineering > Backend | Go", interview_type: 1, language_name: "中文" };

async function create(token: string, body: Record<string, unknown> = interview): Promise<number> {
  const reply = await svc.post("/copilot/create", token, body);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body.record_id;
}

test("create stores the form and detail returns it with the language code", async () => {
  const { token } = await svc.user();
  const resumeId = (await svc.post("/resume/save", token, { resume_id: 0, name: "CV" })).body.resume_id;
  const groupId = (await svc.post("/knowledge/group/upsert", token, { id: 0, group_name: "KB", knowledge_type: "qa" })).body.id;
  const hotwordGroupId = (await svc.post("/__test/hotword_groups", null, { user_id: (await svc.get("/user/info", token)).body.user_id })).body.id;
  const reply = await svc.post("/copilot/create", token, {
    ...interview,
    company: "  Acme  ",
    resume_id: resumeId,
    knowledge_group_id: String(groupId),
    hotword_group_id: hotwordGroupId,
    job_desc: "  build things  ",
    style_prompt: "short",
    question_translation_language: "en",
    answer_translation_language: "",
  });
  assert.equal(reply.status, 200);
  assert.equal(reply.body.code, 0);
  assert.ok(Number.isInteger(reply.body.record_id));

  const detail = await svc.get("/copilot/detail", token, { record_id: reply.body.record_id });
  assert.equal(detail.status, 200);
  assert.equal(detail.body.language_code, "zh-CN");
  assert.deepEqual(detail.body.details, []);
  const info = detail.body.info;
  assert.equal(info.status, 3);
  assert.equal(info.type, 1);
  assert.equal(info.company, "  Acme  ", "company is kept as typed");
  assert.equal(info.job_desc, "build things");
  assert.equal(info.language_name, "中文");
  assert.equal(info.resume_id, resumeId);
  assert.equal(info.knowledge_group_id, groupId);
  assert.equal(info.question_translation_language, "en");

  // The start forms let a company of blanks through; the record keeps it as typed.
  const blank = await create(token, { ...interview, company: "   " });
  assert.equal((await svc.get("/copilot/detail", token, { record_id: blank })).body.info.company, "   ");

  const written = await create(token, { company: "Acme", position: "QA", style_prompt: "", interview_type: 2 });
  const writtenDetail = await svc.get("/copilot/detail", token, { record_id: written });
  assert.equal(writtenDetail.body.info.type, 2);
  assert.equal(writtenDetail.body.info.language_name, "英文", "a form without a language gets the default");
  assert.equal(writtenDetail.body.language_code, "en-US");
});

test("create refuses wrong or missing fields with 400 naming the field", async () => {
  const { token } = await svc.user();
  const cases: [Record<string, unknown>, RegExp][] = [
    [{ ...interview, company: undefined }, /company/],
    [{ ...interview, company: "" }, /company/],
    [{ ...interview, position: "" }, /position/],
    [{ ...interview, position: 12 }, /position/],
    [{ ...interview, interview_type: 3 }, /interview_type/],
    [{ company: "A", position: "B" }, /interview_type/],
    [{ ...interview, language_name: "Klingon" }, /language_name/],
    [{ ...interview, resume_id: "abc" }, /resume_id/],
    [{ ...interview, question_translation_language: "xx" }, /question_translation_language/],
  ];
  for (const [body, field] of cases) {
    const reply = await svc.post("/copilot/create", token, body);
    expectError(reply, 400, 1001);
    assert.match(reply.body.message, field);
  }
});

test("create does not accept another user's resume, knowledge base or hot-word library", async () => {
  const owner = await svc.user();
  const other = await svc.user();
  const resumeId = (await svc.post("/resume/save", owner.token, { resume_id: 0, name: "Mine" })).body.resume_id;
  const groupId = (await svc.post("/knowledge/group/upsert", owner.token, { id: 0, group_name: "Mine" })).body.id;
  const hotwordGroupId = (await svc.post("/__test/hotword_groups", null, { user_id: owner.id, words: ["Brevanto"] })).body.id;
  expectError(await svc.post("/copilot/create", other.token, { ...interview, resume_id: resumeId }), 404, 1003);
  expectError(await svc.post("/copilot/create", other.token, { ...interview, knowledge_group_id: groupId }), 404, 1003);
  expectError(await svc.post("/copilot/create", other.token, { ...interview, hotword_group_id: hotwordGroupId }), 404, 1003);
});

test("a record moves ready → in progress → finished, with its duration", async () => {
  const { token } = await svc.user();
  const id = await create(token);
  expectError(await svc.get("/copilot/update_time", token, { record_id: id }), 409, 1302);

  await svc.post("/__test/clock", null, { now: 1_700_000_000 });
  const started = await svc.post("/copilot/start", token, { record_id: String(id) });
  assert.equal(started.status, 200);
  assert.equal(started.body.status, 1);
  assert.equal((await svc.get("/copilot/detail", token, { record_id: id })).body.info.status, 1);

  await svc.post("/__test/clock", null, { advance_seconds: 30 });
  const alive = await svc.get("/copilot/update_time", token, { record_id: id });
  assert.deepEqual([alive.status, alive.body.duration], [200, 30]);

  const again = await svc.post("/copilot/start", token, { record_id: id });
  assert.equal(again.status, 200, "a repeated start of a running record is harmless");
  assert.equal(again.body.start_time, 1_700_000_000);

  await svc.post("/__test/clock", null, { advance_seconds: 90 });
  const finished = await svc.post("/copilot/finish", token, { record_id: id });
  assert.deepEqual([finished.status, finished.body.status, finished.body.duration], [200, 2, 120]);

  await svc.post("/__test/clock", null, { advance_seconds: 500 });
  const twice = await svc.post("/copilot/finish", token, { record_id: id });
  assert.equal(twice.body.duration, 120, "finishing again does not move the duration");

  const detail = await svc.get("/copilot/detail", token, { record_id: id });
  assert.equal(detail.body.info.status, 2);
  assert.equal(detail.body.info.end_time, 1_700_000_120);
  const listed = await svc.get("/copilot/record", token, { page: 1, size: 10 });
  assert.deepEqual(
    listed.body.records.map((r: any) => [r.id, r.status, r.duration, r.consume_time]),
    [[id, 2, 120, 120]],
  );
  await svc.post("/__test/clock", null, { now: null });
});

test("a finished record refuses start, keep-alive, candidate answers and images", async () => {
  const { token } = await svc.user();
  const id = await create(token);
  await svc.post("/copilot/start", token, { record_id: id });
  await svc.post("/copilot/finish", token, { record_id: id });
  expectError(await svc.post("/copilot/start", token, { record_id: id }), 409, 1302);
  expectError(await svc.get("/copilot/update_time", token, { record_id: id }), 409, 1302);
  expectError(await svc.post("/copilot/candidate", token, { record_id: id, result: "my answer" }), 409, 1302);
  expectError(
    await svc.post("/copilot/upload_image", token, { record_id: id, image_url: "https://cdn.example/a.jpg" }),
    409,
    1302,
  );
  assert.equal((await svc.get("/copilot/detail", token, { record_id: id })).body.info.status, 2);
});

test("starting without balance is refused with 1209, never with a sign-out status", async () => {
  const broke = await svc.user({ remain_points: 0 });
  const id = await create(broke.token);
  const reply = await svc.post("/copilot/start", broke.token, { record_id: id });
  expectError(reply, 402, 1209);
  assert.equal((await svc.get("/copilot/detail", broke.token, { record_id: id })).body.info.status, 3);

  const member = await svc.user({ remain_points: 0, member_days: 7 });
  const memberRecord = await create(member.token);
  assert.equal((await svc.post("/copilot/start", member.token, { record_id: memberRecord })).status, 200);
});

test("candidate answers and uploaded images are taken while the record runs", async () => {
  const { token } = await svc.user();
  const id = await create(token);
  expectError(await svc.post("/copilot/candidate", token, { record_id: id, result: "early" }), 409, 1302);
  await svc.post("/copilot/start", token, { record_id: id });
  assert.equal((await svc.post("/copilot/candidate", token, { record_id: id, result: "I used Go" })).status, 200);
  expectError(await svc.post("/copilot/candidate", token, { record_id: id, result: "" }), 400, 1001);
  const image = await svc.post("/copilot/upload_image", token, { record_id: id, image_url: "https://cdn.example/a.jpg" });
  assert.equal(image.status, 200);
  for (const bad of ["javascript:alert(1)", "not a url", ""]) {
    expectError(await svc.post("/copilot/upload_image", token, { record_id: id, image_url: bad }), 400, 1001);
  }
  const rows = svc.app.services.db
    .prepare("SELECT (SELECT COUNT(*) FROM record_candidates WHERE record_id = ?) AS c, (SELECT COUNT(*) FROM record_images WHERE record_id = ?) AS i")
    .get(id, id) as { c: number; i: number };
  assert.deepEqual(rows, { c: 1, i: 1 });
});

test("another user's record answers as not found on every record endpoint", async () => {
  const owner = await svc.user();
  const stranger = await svc.user();
  const id = await create(owner.token);
  const calls: [string, () => ReturnType<TestService["get"]>][] = [
    ["detail", () => svc.get("/copilot/detail", stranger.token, { record_id: id })],
    ["update_time", () => svc.get("/copilot/update_time", stranger.token, { record_id: id })],
    ["start", () => svc.post("/copilot/start", stranger.token, { record_id: id })],
    ["finish", () => svc.post("/copilot/finish", stranger.token, { record_id: id })],
    ["delete", () => svc.post("/copilot/delete", stranger.token, { record_id: id })],
    ["candidate", () => svc.post("/copilot/candidate", stranger.token, { record_id: id, result: "hello" })],
    ["upload_image", () => svc.post("/copilot/upload_image", stranger.token, { record_id: id, image_url: "https://x.example/a.jpg" })],
  ];
  for (const [label, call] of calls) {
    const reply = await call();
    assert.equal(reply.status, 404, label);
    assert.equal(reply.body.code, 1003, label);
  }
  assert.equal((await svc.get("/copilot/record", stranger.token)).body.count, 0);
  assert.equal((await svc.get("/copilot/detail", owner.token, { record_id: id })).body.info.status, 3, "untouched");
});

test("record endpoints need a valid token and a record id", async () => {
  const { token } = await svc.user();
  expectError(await svc.post("/copilot/create", null, interview), 401, 1107);
  expectError(await svc.get("/copilot/record", "bvt" + "x".repeat(43)), 401, 1107);
  for (const query of [{}, { record_id: "abc" }, { record_id: 0 }, { record_id: -3 }] as Record<string, string | number>[]) {
    expectError(await svc.get("/copilot/detail", token, query), 400, 1001);
  }
  expectError(await svc.post("/copilot/start", token, {}), 400, 1001);
  expectError(await svc.get("/copilot/detail", token, { record_id: 999999 }), 404, 1003);
});

test("the record list pages, filters, searches and sorts", async () => {
  const { id: userId, token } = await svc.user();
  const seed = (fields: Record<string, unknown>) =>
    svc.post("/__test/records", null, { user_id: userId, ...fields }).then((r) => r.body.record_id as number);
  const a = await seed({ company: "Alpha", position: "Backend", status: 2, start_time: 1000, interview_type: 1 });
  const b = await seed({ company: "Beta", position: "Frontend", status: 1, start_time: 2000, interview_type: 1 });
  const c = await seed({ company: "Gamma 100%", position: "Backend", status: 3, start_time: 3000, interview_type: 2 });
  const d = await seed({ company: "Delta", position: "Data_Eng", status: 9, start_time: 4000, interview_type: 1 });

  const ids = async (query: Record<string, string | number>) => {
    const reply = await svc.get("/copilot/record", token, query);
    assert.equal(reply.status, 200, JSON.stringify(reply.body));
    return { ids: reply.body.records.map((r: any) => r.id), count: reply.body.count };
  };
  const cases: [Record<string, string | number>, number[], number][] = [
    [{}, [c, b, a], 3],
    [{ sort_order: "asc" }, [a, b, c], 3],
    [{ page: 1, size: 2 }, [c, b], 3],
    [{ page: 2, size: 2 }, [a], 3],
    [{ page: 3, size: 2 }, [], 3],
    [{ type: 2 }, [c], 1],
    [{ status: 1 }, [b], 1],
    [{ keyword: "backend" }, [c, a], 2],
    [{ keyword: "  alp " }, [a], 1],
    [{ keyword: "%" }, [c], 1],
    [{ keyword: "_" }, [], 0],
    [{ keyword: "'; DROP TABLE records; --" }, [], 0],
    [{ type: 1, status: 2, keyword: "Alpha" }, [a], 1],
  ];
  for (const [query, expected, count] of cases) {
    assert.deepEqual(await ids(query), { ids: expected, count }, JSON.stringify(query));
  }
  assert.ok(!(await ids({})).ids.includes(d), "deleted records are not listed");

  const entry = (await svc.get("/copilot/record", token, { size: 1 })).body.records[0];
  assert.deepEqual(Object.keys(entry).sort(), ["company", "consume_time", "duration", "id", "position", "start_time", "status", "type"]);

  for (const bad of [{ page: 0 }, { size: 101 }, { size: "ten" }, { sort_order: "up" }, { status: 9 }, { type: 5 }] as Record<string, string | number>[]) {
    expectError(await svc.get("/copilot/record", token, bad), 400, 1001);
  }
});

test("a deleted record is gone from the list and the detail", async () => {
  const { token } = await svc.user();
  const keep = await create(token);
  const drop = await create(token);
  assert.equal((await svc.post("/copilot/delete", token, { record_id: drop })).status, 200);
  const list = await svc.get("/copilot/record", token);
  assert.deepEqual(list.body.records.map((r: any) => r.id), [keep]);
  expectError(await svc.get("/copilot/detail", token, { record_id: drop }), 404, 1003);
  expectError(await svc.post("/copilot/delete", token, { record_id: drop }), 404, 1003);
});

test("deleting a record that is still running ends it first", async () => {
  const { token } = await svc.user();
  const id = await create(token);
  await svc.post("/__test/clock", null, { now: 1_700_000_000 });
  await svc.post("/copilot/start", token, { record_id: id });
  await svc.post("/__test/clock", null, { advance_seconds: 90 });
  assert.equal((await svc.post("/copilot/delete", token, { record_id: id })).status, 200);
  const row = svc.app.services.db.prepare("SELECT status, end_time, duration, consume_time FROM records WHERE id = ?").get(id);
  assert.deepEqual({ ...(row as object) }, { status: 9, end_time: 1_700_000_090, duration: 90, consume_time: 90 });
  await svc.post("/__test/clock", null, { now: null });
});

test("bulk seeding makes many varied records for list tests", async () => {
  const { id: userId, token } = await svc.user();
  const seeded = await svc.post("/__test/records/bulk", null, { user_id: userId, count: 25, interview_type: 2, start_time: 1000, step_seconds: 60 });
  assert.equal(seeded.status, 200, JSON.stringify(seeded.body));
  const ids: number[] = seeded.body.record_ids;
  assert.equal(ids.length, 25);

  const list = (query: Record<string, string | number>) => svc.get("/copilot/record", token, { type: 2, ...query }).then((r) => r.body);
  const last = await list({ page: 3, size: 10 });
  assert.deepEqual([last.count, last.records.map((r: any) => r.id)], [25, ids.slice(0, 5).reverse()], "newest first, five on the last page");
  const counts = await Promise.all([1, 2, 3, 4].map(async (status) => (await list({ status })).count));
  assert.deepEqual(counts, [5, 10, 5, 5]);
  assert.equal((await list({ keyword: "acme" })).count, 5);
  assert.equal((await list({ type: 1 })).count, 0);
  expectError(await svc.post("/__test/records/bulk", null, { user_id: userId, count: 0 }), 400, 1001);
  expectError(await svc.post("/__test/records/bulk", null, { user_id: userId, count: 2, statuses: [7] }), 400, 1001);
});

test("detail returns stored items in time order with their JSON fields", async () => {
  const { id: userId, token } = await svc.user();
  const trace = { fast_response: true, tools: [{ name: "web_search", status: "done" }] };
  const recordId = (
    await svc.post("/__test/records", null, {
      user_id: userId,
      status: 2,
      items: [
        { question: "Q2", answer: "A2", create_time: 20, images: ["https://x.example/1.jpg"], tool_trace: trace },
        { question: "Q1", answer: "A1", create_time: 10, think: "hmm" },
      ],
    })
  ).body.record_id;
  const detail = await svc.get("/copilot/detail", token, { record_id: recordId });
  assert.deepEqual(
    detail.body.details.map((d: any) => [d.question, d.create_time, d.think, d.images, d.tool_trace]),
    [
      ["Q1", 10, "hmm", [], null],
      ["Q2", 20, "", ["https://x.example/1.jpg"], trace],
    ],
  );
});

test("the language list is public and names every supported recognition language", async () => {
  const reply = await svc.get("/copilot/languages", null);
  assert.equal(reply.status, 200);
  const codes = reply.body.languages.map((l: any) => l.code);
  for (const code of ["zh-CN", "en-US", "yue-CN", "ja-JP", "ko-KR", "fr-FR", "de-DE", "ru-RU", "it-IT", "es-MX", "nl-NL"]) {
    assert.ok(codes.includes(code), code);
  }
  for (const language of reply.body.languages) {
    assert.equal(typeof language.name, "string");
    assert.equal(typeof language.name_en, "string");
  }
});
