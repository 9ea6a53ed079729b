import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError } from "./helpers.js";

const svc = await startService();
after(() => svc.close());

async function group(token: string, name: string, type: "qa" | "document" = "qa"): Promise<number> {
  const reply = await svc.post("/knowledge/group/upsert", token, { id: 0, group_name: name, knowledge_type: type });
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body.id;
}

test("groups are created, renamed, listed with their counts and deleted with their items", async () => {
  const { token } = await svc.user();
  const qa = await group(token, "  Tech  ");
  const doc = await group(token, "Docs", "document");
  await svc.post("/knowledge/qa/insert", token, { group_id: qa, question: "Q1", answer: "A1" });
  await svc.post("/knowledge/qa/insert", token, { group_id: qa, question: "Q2", answer: "A2" });
  await svc.post("/knowledge/document/chunk/upsert", token, { group_id: doc, content: "chunk" });

  assert.equal((await svc.post("/knowledge/group/upsert", token, { id: qa, group_name: "Tech 2" })).status, 200);
  const list = await svc.get("/knowledge/group/list", token, { page: 1, size: 100 });
  assert.equal(list.body.total, 2);
  const byId = Object.fromEntries(list.body.list.map((g: any) => [g.id, g]));
  assert.equal(byId[qa].group_name, "Tech 2");
  assert.deepEqual(
    [byId[qa].knowledge_type, byId[qa].qa_count, byId[qa].chunk_count, byId[qa].content_count],
    ["qa", 2, 0, 2],
  );
  assert.deepEqual([byId[doc].knowledge_type, byId[doc].chunk_count], ["document", 1]);
  assert.ok(byId[qa].last_content_updated_at > 0);

  expectError(await svc.post("/knowledge/group/upsert", token, { id: doc, group_name: "x", knowledge_type: "qa" }), 400, 1001);
  assert.equal((await svc.post("/knowledge/group/delete", token, { id: qa })).status, 200);
  assert.equal((await svc.get("/knowledge/group/list", token)).body.total, 1);
  const orphans = svc.app.services.db.prepare("SELECT COUNT(*) AS n FROM knowledge_items WHERE group_id = ?").get(qa) as { n: number };
  assert.equal(orphans.n, 0);
});

test("group and item requests with wrong fields answer 400", async () => {
  const { token } = await svc.user();
  const qa = await group(token, "G");
  const cases: [string, Record<string, unknown>][] = [
    ["/knowledge/group/upsert", { id: 0, group_name: "  " }],
    ["/knowledge/group/upsert", { id: 0, group_name: "x", knowledge_type: "video" }],
    ["/knowledge/group/delete", {}],
    ["/knowledge/qa/insert", { group_id: qa, question: "Q", answer: " " }],
    ["/knowledge/qa/insert", { group_id: qa, answer: "A" }],
    ["/knowledge/qa/delete", { ids: [] }],
    ["/knowledge/qa/delete", { ids: ["x"] }],
    ["/knowledge/document/chunk/upsert", { group_id: qa, content: "wrong kind of group" }],
    ["/knowledge/import/confirm", { group_id: qa, type: "document", chunks: [{ content: "x" }] }],
  ];
  for (const [path, body] of cases) expectError(await svc.post(path, token, body), 400, 1001);
  expectError(await svc.get("/knowledge/qa/list", token, {}), 400, 1001);
});

test("Q&A items are searched, paged, edited and deleted", async () => {
  const { token } = await svc.user();
  const g = await group(token, "G");
  const ids: number[] = [];
  for (let i = 1; i <= 12; i++) {
    await svc.post("/__test/clock", null, { advance_seconds: 1 });
    ids.push((await svc.post("/knowledge/qa/insert", token, { group_id: g, question: `Question ${i}`, answer: i === 3 ? "50% off" : `Answer ${i}` })).body.id);
  }
  const page1 = await svc.get("/knowledge/qa/list", token, { group_id: g, page: 1, size: 10 });
  assert.equal(page1.body.total, 12);
  assert.equal(page1.body.list.length, 10);
  assert.equal(page1.body.list[0].id, ids[11], "newest first");
  assert.deepEqual(Object.keys(page1.body.list[0]).sort(), ["answer", "group_id", "id", "question", "updated_at"]);
  assert.equal((await svc.get("/knowledge/qa/list", token, { group_id: g, page: 2, size: 10 })).body.list.length, 2);

  const percent = await svc.get("/knowledge/qa/list", token, { group_id: g, keyword: "%" });
  assert.deepEqual(percent.body.list.map((q: any) => q.id), [ids[2]]);
  assert.equal((await svc.get("/knowledge/qa/list", token, { group_id: g, keyword: "Question 1" })).body.total, 4);

  assert.equal((await svc.post("/knowledge/qa/upsert", token, { id: ids[0], question: " New Q ", answer: "New A" })).status, 200);
  const edited = await svc.get("/knowledge/qa/list", token, { group_id: g, keyword: "New Q" });
  assert.deepEqual([edited.body.list[0].id, edited.body.list[0].question], [ids[0], "New Q"]);

  assert.equal((await svc.post("/knowledge/qa/delete", token, { ids: [ids[0], ids[1]] })).body.deleted_count, 2);
  assert.equal((await svc.get("/knowledge/qa/list", token, { group_id: g })).body.total, 10);
});

test("document chunks are added, changed, listed and deleted", async () => {
  const { token } = await svc.user();
  const g = await group(token, "Docs", "document");
  const id = (await svc.post("/knowledge/document/chunk/upsert", token, { group_id: g, content: " first " })).body.id;
  await svc.post("/knowledge/document/chunk/upsert", token, { id, content: "changed" });
  const list = await svc.get("/knowledge/document/chunk/list", token, { group_id: g, page: 1, size: 10 });
  assert.deepEqual(list.body.list.map((c: any) => [c.id, c.content]), [[id, "changed"]]);
  expectError(await svc.post("/knowledge/qa/insert", token, { group_id: g, question: "Q", answer: "A" }), 400, 1001);
  await svc.post("/knowledge/document/chunk/delete", token, { ids: [id] });
  assert.equal((await svc.get("/knowledge/document/chunk/list", token, { group_id: g })).body.total, 0);
});

test("another user's groups and items answer as not found and stay untouched", async () => {
  const owner = await svc.user();
  const stranger = await svc.user();
  const g = await group(owner.token, "Private");
  const item = (await svc.post("/knowledge/qa/insert", owner.token, { group_id: g, question: "Q", answer: "A" })).body.id;
  const strangersOwn = await group(stranger.token, "Own");
  const strangerItem = (await svc.post("/knowledge/qa/insert", stranger.token, { group_id: strangersOwn, question: "S", answer: "S" })).body.id;

  const calls: [string, () => Promise<any>][] = [
    ["qa list", () => svc.get("/knowledge/qa/list", stranger.token, { group_id: g })],
    ["rename", () => svc.post("/knowledge/group/upsert", stranger.token, { id: g, group_name: "mine now" })],
    ["delete group", () => svc.post("/knowledge/group/delete", stranger.token, { id: g })],
    ["insert", () => svc.post("/knowledge/qa/insert", stranger.token, { group_id: g, question: "Q", answer: "A" })],
    ["edit", () => svc.post("/knowledge/qa/upsert", stranger.token, { id: item, question: "Q", answer: "hacked" })],
    ["delete mixed", () => svc.post("/knowledge/qa/delete", stranger.token, { ids: [strangerItem, item] })],
    ["import", () => svc.post("/knowledge/import/confirm", stranger.token, { group_id: g, type: "qa", qa_pairs: [{ question: "Q", answer: "A" }] })],
  ];
  for (const [label, call] of calls) {
    const reply = await call();
    assert.deepEqual([reply.status, reply.body.code], [404, 1003], label);
  }
  const stillThere = await svc.get("/knowledge/qa/list", owner.token, { group_id: g });
  assert.deepEqual(stillThere.body.list.map((q: any) => [q.question, q.answer]), [["Q", "A"]]);
  assert.equal((await svc.get("/knowledge/qa/list", stranger.token, { group_id: strangersOwn })).body.total, 1, "all-or-nothing delete");
  assert.equal((await svc.get("/knowledge/group/list", stranger.token)).body.total, 1);
});

test("an import stores the valid rows and reports the blank ones", async () => {
  const { token } = await svc.user();
  const qa = await group(token, "Imported");
  const reply = await svc.post("/knowledge/import/confirm", token, {
    group_id: qa,
    type: "qa",
    source_file_name: "faq.csv",
    qa_pairs: [
      { question: "Q1", answer: "A1" },
      { question: "Q2", answer: "  " },
      { question: " Q3 ", answer: " A3 " },
    ],
  });
  assert.equal(reply.status, 200);
  assert.deepEqual([reply.body.inserted_count, reply.body.total_count], [2, 3]);
  assert.deepEqual(reply.body.failed_items.map((f: any) => f.index), [1]);
  const list = await svc.get("/knowledge/qa/list", token, { group_id: qa });
  assert.deepEqual(list.body.list.map((q: any) => q.question).sort(), ["Q1", "Q3"]);

  const doc = await group(token, "Doc", "document");
  const chunks = await svc.post("/knowledge/import/confirm", token, { group_id: doc, type: "document", source_file_name: "a.pdf", chunks: [{ content: "c1" }, { content: "c2" }] });
  assert.equal(chunks.body.status, "running");
  let task = chunks.body;
  while (task.status === "running") {
    await new Promise((r) => setTimeout(r, 30));
    task = (await svc.get("/knowledge/import/task", token, { task_id: chunks.body.task_id })).body;
  }
  assert.deepEqual([task.status, task.inserted_count, task.processed_count, task.total_count], ["success", 2, 2, 2]);
});
