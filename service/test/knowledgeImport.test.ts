import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, type TestService } from "./helpers.js";
import { docx, pdf, xlsx, zip, zipBomb } from "./fixtures/importFiles.mjs";

// Built before the service starts: building takes seconds, longer than it keeps an idle connection open.
const bomb = zipBomb(100);
const lyingBomb = zipBomb(100, 100);
const manyPages = pdf(["x"], 10_000);

const svc = await startService();
after(() => svc.close());

async function group(token: string, name: string, type: "qa" | "document" = "qa"): Promise<number> {
  const reply = await svc.post("/knowledge/group/upsert", token, { id: 0, group_name: name, knowledge_type: type });
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body.id;
}

async function preview(service: TestService, token: string, groupId: number, fileName: string, bytes: Buffer) {
  const form = new FormData();
  form.append("group_id", String(groupId));
  form.append("file", new Blob([new Uint8Array(bytes)]), fileName);
  const res = await fetch(service.base + "/knowledge/import/preview", { method: "POST", headers: { "jwt-token": token }, body: form });
  return { status: res.status, body: await res.json(), headers: res.headers };
}

async function followTask(token: string, taskId: string) {
  for (;;) {
    const task = (await svc.get("/knowledge/import/task", token, { task_id: taskId })).body;
    if (task.status !== "running") return task;
    await new Promise((r) => setTimeout(r, 25));
  }
}

test("spreadsheets preview as Q&A pairs: header skipped, blank rows reported, line breaks kept", async () => {
  const { token } = await svc.user();
  const qa = await group(token, "Sheets");
  const csv = Buffer.from('\ufeffquestion,answer\r\n"Why, us?","Line one\nline two"\r\nNo answer,\r\n', "utf8");
  const book = await xlsx([["question", "answer"], ["Why, us?", "Line one\nline two"], ["No answer", null]]);
  for (const [name, bytes] of [["faq.csv", csv], ["FAQ.XLSX", book]] as const) {
    const reply = await preview(svc, token, qa, name, bytes);
    assert.equal(reply.status, 200, JSON.stringify(reply.body));
    assert.equal(reply.body.type, "qa");
    assert.equal(reply.body.source_file_name, name);
    assert.deepEqual(reply.body.qa_pairs, [
      { question: "Why, us?", answer: "Line one\nline two" },
      { question: "No answer", answer: "" },
    ]);
    assert.equal(reply.body.warnings.length, 1);
  }
});

test("documents preview as chunks within the character limit, then import through a task", async () => {
  const { token } = await svc.user();
  const doc = await group(token, "Docs", "document");
  const long = "😀".repeat(450);
  const word = await preview(svc, token, doc, "notes.docx", docx(["First paragraph.", "Second paragraph.", long]));
  assert.equal(word.status, 200, JSON.stringify(word.body));
  const chunks = word.body.chunks.map((c: any) => c.content);
  assert.equal(chunks[0], "First paragraph.\nSecond paragraph.");
  // The emoji paragraph is cut at 400 code points, never inside a pair.
  assert.deepEqual(chunks.slice(1).map((c: string) => [...c].length), [400, 50]);
  assert.ok(chunks.every((c: string) => !/\p{Surrogate}/u.test(c)));

  const paper = await preview(svc, token, doc, "paper.PDF", pdf(["Hello from a PDF", "Second line"]));
  assert.equal(paper.status, 200, JSON.stringify(paper.body));
  assert.match(paper.body.chunks[0].content, /Hello from a PDF[\s\S]*Second line/);

  const started = await svc.post("/knowledge/import/confirm", token, {
    group_id: doc,
    type: "document",
    source_file_name: "notes.docx",
    chunks: word.body.chunks,
  });
  assert.equal(started.status, 200, JSON.stringify(started.body));
  assert.equal(started.body.status, "running");
  const task = await followTask(token, started.body.task_id);
  assert.deepEqual([task.status, task.inserted_count, task.total_count], ["success", 3, 3]);
  assert.equal((await svc.get("/knowledge/document/chunk/list", token, { group_id: doc })).body.total, 3);

  const stranger = await svc.user();
  expectError(await svc.get("/knowledge/import/task", stranger.token, { task_id: started.body.task_id }), 404, 1003);
  expectError(await svc.get("/knowledge/import/task", token, { task_id: "no-such-task" }), 404, 1003);
});

test("hostile or unsupported files are refused quickly with a clear error and the service keeps answering", async () => {
  const { token } = await svc.user();
  const qa = await group(token, "Q");
  const doc = await group(token, "D", "document");
  const cases: { name: string; groupId: number; file: string; bytes: Buffer; status: number; message: RegExp }[] = [
    { name: "zip bomb as xlsx", groupId: qa, file: "bomb.xlsx", bytes: bomb, status: 422, message: /unpacks to too much/ },
    { name: "bomb lying about its size", groupId: qa, file: "bomb.xlsx", bytes: lyingBomb, status: 422, message: /unpacks to too much/ },
    { name: "10,000-page PDF", groupId: doc, file: "big.pdf", bytes: manyPages, status: 422, message: /10000 pages/ },
    { name: "50 MB upload", groupId: doc, file: "huge.pdf", bytes: Buffer.alloc(50 * 1024 * 1024, 0x20), status: 413, message: /too large/ },
    { name: "old xls", groupId: qa, file: "old.xls", bytes: Buffer.from("not really"), status: 422, message: /\.xlsx or \.csv/ },
    { name: "format of the other kind", groupId: qa, file: "notes.pdf", bytes: pdf(["x"]), status: 415, message: /\.xlsx, \.xls, \.csv/ },
    { name: "garbage named docx", groupId: doc, file: "x.docx", bytes: Buffer.from("plain text"), status: 422, message: /not a valid Office/ },
    { name: "garbage named pdf", groupId: doc, file: "x.pdf", bytes: Buffer.from("plain text"), status: 422, message: /PDF file could not be read/ },
    { name: "zip without a workbook", groupId: qa, file: "x.xlsx", bytes: zip([{ name: "a.txt", data: "hi" }]), status: 422, message: /workbook could not be read/ },
  ];
  for (const c of cases) {
    const started = Date.now();
    const reply = await preview(svc, token, c.groupId, c.file, c.bytes).catch((error) => {
      throw new Error(`${c.name}: ${error.cause?.message ?? error.message}`);
    });
    assert.equal(reply.status, c.status, `${c.name}: ${JSON.stringify(reply.body)}`);
    assert.match(reply.body.message, c.message, c.name);
    assert.ok(Date.now() - started < 10_000, `${c.name} took ${Date.now() - started} ms`);
  }
  assert.equal((await svc.get("/knowledge/group/list", token)).status, 200);
});

test("the tier's limits hold on every write path", async () => {
  const { id, token } = await svc.user();
  await group(token, "One");
  const qa = await group(token, "Two");
  expectError(await svc.post("/knowledge/group/upsert", token, { id: 0, group_name: "Three" }), 400, 1001);

  const cases: [string, Record<string, unknown>, RegExp | null][] = [
    ["a pair of 150 + 251 code points", { question: "q".repeat(150), answer: "a".repeat(251) }, /400 characters/],
    ["a pair of 150 + 250 code points", { question: "q".repeat(150), answer: "a".repeat(250) }, null],
    ["200 emoji count as 200", { question: "q", answer: "😀".repeat(200) }, null],
    ["a lone surrogate", { question: "q", answer: "broken \ud83d" }, /broken character/],
  ];
  for (const [name, body, refusal] of cases) {
    const reply = await svc.post("/knowledge/qa/insert", token, { group_id: qa, ...body });
    if (refusal) {
      expectError(reply, 400, 1001);
      assert.match(reply.body.message, refusal, name);
    } else assert.equal(reply.status, 200, name);
  }

  // 2 stored: 78 more fill the group; the import that asks for 79 is refused whole.
  const rows = (n: number) => Array.from({ length: n }, (_, i) => ({ question: `Q${i}`, answer: `A${i}` }));
  const over = await svc.post("/knowledge/import/confirm", token, { group_id: qa, type: "qa", source_file_name: "a.csv", qa_pairs: rows(79) });
  expectError(over, 400, 1001);
  assert.match(over.body.message, /78 more/);
  const tooLong = await svc.post("/knowledge/import/confirm", token, {
    group_id: qa, type: "qa", source_file_name: "a.csv", qa_pairs: [{ question: "q", answer: "a".repeat(400) }],
  });
  assert.match(tooLong.body.message, /400 characters/);
  assert.equal((await svc.post("/knowledge/import/confirm", token, { group_id: qa, type: "qa", source_file_name: "a.csv", qa_pairs: rows(78) })).status, 200);
  const full = await svc.post("/knowledge/qa/insert", token, { group_id: qa, question: "one more", answer: "a" });
  expectError(full, 400, 1001);
  assert.match(full.body.message, /80 entries/);
  assert.equal((await svc.post("/knowledge/qa/upsert", token, { id: 0, group_id: qa, question: "x", answer: "y" })).status, 400);

  // A higher tier lifts every limit at once.
  await svc.post("/__test/user_standing", null, { user_id: id, cumulative_amount_cents: 1900 });
  assert.equal((await svc.post("/knowledge/qa/insert", token, { group_id: qa, question: "q", answer: "a".repeat(600) })).status, 200);
  assert.equal((await svc.post("/knowledge/group/upsert", token, { id: 0, group_name: "Three" })).status, 200);
});

test("templates are real files the importer reads back", async () => {
  const { token } = await svc.user();
  const qa = await group(token, "T");
  for (const format of ["csv", "xlsx"]) {
    const res = await fetch(`${svc.base}/knowledge/import/template?format=${format}`, { headers: { "jwt-token": token } });
    assert.equal(res.status, 200);
    assert.match(res.headers.get("content-disposition") ?? "", new RegExp(`knowledge_qa_template\\.${format}`));
    const bytes = Buffer.from(await res.arrayBuffer());
    const reply = await preview(svc, token, qa, `t.${format}`, bytes);
    assert.equal(reply.status, 200, JSON.stringify(reply.body));
    assert.equal(reply.body.qa_pairs.length, 2);
    assert.match(reply.body.qa_pairs[0].answer, /\n/);
  }
  expectError(await svc.get("/knowledge/import/template", token, { format: "xls" }), 400, 1001);
});
