import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError } from "./helpers.js";
import { docxWithLines, pdfWithLines, RESUME_LINES } from "./resumeFiles.js";

const svc = await startService();
after(() => svc.close());

/** The user's own resumes of a list reply; every list also holds the seeded example. */
async function ownList(token: string): Promise<any[]> {
  const reply = await svc.get("/resume/list", token);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  return reply.body.resume.filter((r: any) => r.resume_type !== 2);
}

test("a resume is saved, listed with its lists, updated and deleted", async () => {
  const { token } = await svc.user();
  const saved = await svc.post("/resume/save", token, {
    resume_id: 0,
    name: "  Backend CV ",
    education: [{ school: "MIT", major: "CS", degree: "本科" }],
    work_experience: [" Acme 2020-2023 ", ""],
    project_experience: ["Search engine"],
    project: ["ignored, rebuilt from the lists"],
  });
  assert.equal(saved.status, 200);
  const id = saved.body.resume_id;
  const list = await ownList(token);
  assert.equal(list.length, 1);
  const resume = list[0];
  assert.equal(resume.id, id);
  assert.equal(resume.name, "Backend CV");
  assert.deepEqual(resume.education, [{ school: "MIT", major: "CS", degree: "本科" }]);
  assert.deepEqual(resume.work_experience, ["Acme 2020-2023"]);
  assert.deepEqual(resume.project_experience, ["Search engine"]);
  assert.deepEqual(resume.project, ["工作经历：Acme 2020-2023", "项目经历：Search engine"]);
  assert.ok(!Number.isNaN(Date.parse(resume.update_time)));

  assert.equal((await svc.post("/resume/save", token, { resume_id: id, name: "Renamed", work_experience: [] })).status, 200);
  const updated = await ownList(token);
  assert.deepEqual([updated.length, updated[0].name, updated[0].work_experience, updated[0].education], [1, "Renamed", [], []]);

  assert.equal((await svc.post("/resume/delete", token, { resume_id: id })).status, 200);
  assert.deepEqual(await ownList(token), []);
  expectError(await svc.post("/resume/delete", token, { resume_id: id }), 404, 1003);
});

test("a resume saved with only the combined list keeps its entries in the two lists", async () => {
  const { token } = await svc.user();
  await svc.post("/resume/save", token, { resume_id: 0, name: "Old client", project: ["工作经历：A", "项目经历: B", "C"] });
  const resume = (await ownList(token))[0];
  assert.deepEqual(resume.work_experience, ["A"]);
  assert.deepEqual(resume.project_experience, ["B", "C"]);
  assert.deepEqual(resume.project, ["工作经历：A", "项目经历：B", "项目经历：C"]);
});

test("resume saves with wrong fields answer 400", async () => {
  const { token } = await svc.user();
  const cases: Record<string, unknown>[] = [
    { resume_id: 0 },
    { resume_id: 0, name: "   " },
    { resume_id: 0, name: "x", work_experience: "not a list" },
    { resume_id: 0, name: "x", project_experience: [1, 2] },
    { resume_id: 0, name: "x", education: [{ school: 5 }] },
    { resume_id: 0, name: "x", education: ["MIT"] },
    { resume_id: -1, name: "x" },
  ];
  for (const body of cases) expectError(await svc.post("/resume/save", token, body), 400, 1001);
  expectError(await svc.post("/resume/delete", token, {}), 400, 1001);
});

test("another user's resume and diagnoses answer as not found", async () => {
  const owner = await svc.user();
  const stranger = await svc.user();
  const id = (await svc.post("/resume/save", owner.token, { resume_id: 0, name: "Mine" })).body.resume_id;
  const diagnosis = (await svc.post("/__test/resume_diagnoses", null, { user_id: owner.id, resume_id: id, result: "# Good" })).body.id;

  expectError(await svc.post("/resume/save", stranger.token, { resume_id: id, name: "Stolen" }), 404, 1003);
  expectError(await svc.post("/resume/delete", stranger.token, { resume_id: id }), 404, 1003);
  expectError(await svc.get(`/resume/${id}/diagnosis/history`, stranger.token), 404, 1003);
  expectError(await svc.get(`/resume/diagnosis/${diagnosis}`, stranger.token), 404, 1003);
  assert.equal((await svc.get("/resume/diagnosis/history", stranger.token)).body.total, 0);
  assert.deepEqual(await ownList(stranger.token), []);
  assert.equal((await ownList(owner.token))[0].name, "Mine");
});

test("diagnosis history lists all, or one resume's, and one record by id", async () => {
  const { id: userId, token } = await svc.user();
  const r1 = (await svc.post("/resume/save", token, { resume_id: 0, name: "One" })).body.resume_id;
  const r2 = (await svc.post("/resume/save", token, { resume_id: 0, name: "Two" })).body.resume_id;
  const made: number[] = [];
  for (const [resumeId, result] of [[r1, "a"], [r2, "b"], [r1, "c"]] as const) {
    await svc.post("/__test/clock", null, { advance_seconds: 1 });
    made.push((await svc.post("/__test/resume_diagnoses", null, { user_id: userId, resume_id: resumeId, job_desc: "JD", result })).body.id);
  }
  const all = await svc.get("/resume/diagnosis/history", token, { page: 1, size: 10 });
  assert.deepEqual([all.body.total, all.body.list.map((d: any) => d.result)], [3, ["c", "b", "a"]]);
  const one = await svc.get(`/resume/${r1}/diagnosis/history`, token, { page: 1, size: 1 });
  assert.deepEqual([one.body.total, one.body.list.map((d: any) => d.result)], [2, ["c"]]);
  const record = await svc.get(`/resume/diagnosis/${made[1]}`, token);
  assert.deepEqual([record.body.id, record.body.job_desc, record.body.result], [made[1], "JD", "b"]);
  assert.ok(!Number.isNaN(Date.parse(record.body.created_at)));
  expectError(await svc.get("/resume/diagnosis/abc", token), 400, 1001);
  expectError(await svc.get("/resume/0/diagnosis/history", token), 400, 1001);
});

test("every list holds one example resume that cannot be deleted and takes no place of the tier", async () => {
  const { token } = await svc.user();
  const first = (await svc.get("/resume/list", token)).body.resume;
  const again = (await svc.get("/resume/list", token)).body.resume;
  assert.deepEqual([first.length, again.length, first[0].resume_type], [1, 1, 2]);
  assert.ok(first[0].work_experience.length > 0, "the example can be diagnosed");
  expectError(await svc.post("/resume/delete", token, { resume_id: first[0].id }), 400, 1001);
});

test("the tier's resume count refuses a new resume but still lets existing ones be updated", async () => {
  const { id: userId, token } = await svc.user();
  const ids: number[] = [];
  for (const name of ["A", "B"]) ids.push((await svc.post("/resume/save", token, { resume_id: 0, name })).body.resume_id);
  const third = await svc.post("/resume/save", token, { resume_id: 0, name: "C" });
  assert.equal(third.status, 403);
  assert.match(third.body.message, /2 resumes/);
  assert.equal((await svc.post("/resume/save", token, { resume_id: ids[0], name: "A2" })).status, 200);
  assert.equal((await ownList(token)).length, 2);

  await svc.post("/__test/user_standing", null, { user_id: userId, cumulative_amount_cents: 1900 });
  assert.equal((await svc.post("/resume/save", token, { resume_id: 0, name: "C" })).status, 200);
});

async function importFile(token: string, bytes: Buffer, name: string) {
  const form = new FormData();
  form.append("file", new Blob([new Uint8Array(bytes)]), name);
  form.append("model_key", "VolcDoubaoResumeImport");
  const res = await fetch(svc.base + "/resume/import_file", { method: "POST", headers: { "jwt-token": token }, body: form });
  return { status: res.status, body: await res.json() };
}

test("imported PDF and DOCX resumes become drafts with name, education and both lists", async () => {
  const { token } = await svc.user();
  const expected = {
    name: "Dana Field",
    education: [{ school: "Riverside University", major: "Computer Science", degree: "本科" }],
    work_experience: ["Engineer at Acme 2020-2023, cut costs by 30%"],
    project_experience: ["Search engine for 2M documents", "Mobile app rewrite"],
  };
  for (const [bytes, name] of [
    [pdfWithLines(RESUME_LINES), "CV.final.PDF"],
    [await docxWithLines(RESUME_LINES), "cv.docx"],
  ] as const) {
    const reply = await importFile(token, bytes, name);
    assert.equal(reply.status, 200, `${name}: ${JSON.stringify(reply.body)}`);
    assert.equal(typeof reply.body.draft_id, "string");
    const { name: parsedName, education, work_experience, project_experience, project } = reply.body.parsed_resume;
    assert.deepEqual({ name: parsedName, education, work_experience, project_experience }, expected, name);
    assert.equal(project[0], "工作经历：" + expected.work_experience[0]);
  }
});

test("imports are refused by extension and by content", async () => {
  const { token } = await svc.user();
  const cases: [string, Buffer, string][] = [
    ["a text file", Buffer.from("hello"), "cv.txt"],
    ["no extension", pdfWithLines(["x"]), "cv"],
    ["text named .pdf", Buffer.from("just text, not a pdf"), "cv.pdf"],
    ["pdf named .docx", pdfWithLines(["x"]), "cv.docx"],
  ];
  for (const [what, bytes, name] of cases) assert.equal((await importFile(token, bytes, name)).status, 415, what);
});

async function diagnose(token: string, body: unknown) {
  const res = await fetch(svc.base + "/resume/diagnose", {
    method: "POST",
    headers: { "jwt-token": token, "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  return { status: res.status, type: res.headers.get("content-type") ?? "", text: await res.text() };
}

test("a diagnosis streams pieces ending in is_end, reads the resume, and lands in the history", async () => {
  const { token } = await svc.user();
  const id = (await svc.post("/resume/save", token, { resume_id: 0, name: "Dana", work_experience: ["Built a React app"] })).body.resume_id;
  const reply = await diagnose(token, {
    resume_info: { resume_id: id, name: "Dana", work_experience: ["Built a React app"], project_experience: [], education: [] },
    job_desc: "Kubernetes and React",
  });
  assert.equal(reply.status, 200);
  assert.match(reply.type, /^text\/event-stream/);
  const events = reply.text.split("\n\n").filter((f) => f.startsWith("data: ")).map((f) => JSON.parse(f.slice(6)));
  assert.equal(events.at(-1).is_end, true);
  const text = events.map((e) => e.content).join("");
  assert.match(text, /\*\*Dana\*\* lists 1 work/);
  assert.match(text, /`kubernetes`/);
  assert.match(text, /Add at least one education row/);
  const history = await svc.get(`/resume/${id}/diagnosis/history`, token);
  assert.deepEqual([history.body.total, history.body.list[0].result, history.body.list[0].job_desc], [1, text, "Kubernetes and React"]);

  const empty = await diagnose(token, { resume_info: { resume_id: id, name: "Dana", work_experience: [] } });
  assert.equal(empty.status, 400);
});

test("a prediction is queued, prepares and becomes ready on the service clock, or fails when told", async () => {
  const { token } = await svc.user();
  const id = (await svc.post("/resume/save", token, { resume_id: 0, name: "Dana", project_experience: ["Search engine. Big."] })).body.resume_id;
  const start = await svc.post(`/prediction/${id}/predict`, token, { jd: "Backend" });
  assert.equal(start.status, 200);
  assert.ok(start.body.record_id > 0);
  assert.ok(start.body.data.length >= 2 && start.body.data[0].question.includes("Search engine"));
  const recordId = start.body.record_id;
  const status = async () => (await svc.get(`/prediction/${recordId}/detail`, token)).body;

  assert.deepEqual([(await status()).status, (await status()).questions], [1, []]);
  await svc.post("/__test/clock", null, { advance_seconds: 5 });
  assert.equal((await status()).status, 2);
  await svc.post("/__test/clock", null, { advance_seconds: 20 });
  const ready = await status();
  assert.equal(ready.status, 3);
  assert.ok(ready.finished_at !== "");
  assert.equal(ready.questions[0].follow_up_questions.length, 2);
  const list = await svc.get("/prediction/record", token, { page: 1, size: 10 });
  assert.deepEqual([list.body.total, list.body.list[0].status, list.body.list[0].question_count], [1, 3, ready.questions.length]);

  const other = (await svc.post(`/prediction/${id}/predict`, token, {})).body.record_id;
  await svc.post("/__test/predictions/fail", null, { record_id: other, message: "No capacity" });
  const failed = (await svc.get(`/prediction/${other}/detail`, token)).body;
  assert.deepEqual([failed.status, failed.error_message, failed.job_desc], [4, "No capacity", ""]);
  const stranger = await svc.user();
  expectError(await svc.get(`/prediction/${other}/detail`, stranger.token), 404, 1003);
});
