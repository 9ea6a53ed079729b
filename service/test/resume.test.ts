import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError } from "./helpers.js";

const svc = await startService();
after(() => svc.close());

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
  const list = await svc.get("/resume/list", token);
  assert.equal(list.body.resume.length, 1);
  const resume = list.body.resume[0];
  assert.equal(resume.id, id);
  assert.equal(resume.name, "Backend CV");
  assert.deepEqual(resume.education, [{ school: "MIT", major: "CS", degree: "本科" }]);
  assert.deepEqual(resume.work_experience, ["Acme 2020-2023"]);
  assert.deepEqual(resume.project_experience, ["Search engine"]);
  assert.deepEqual(resume.project, ["工作经历：Acme 2020-2023", "项目经历：Search engine"]);
  assert.ok(!Number.isNaN(Date.parse(resume.update_time)));

  assert.equal((await svc.post("/resume/save", token, { resume_id: id, name: "Renamed", work_experience: [] })).status, 200);
  const updated = (await svc.get("/resume/list", token)).body.resume;
  assert.deepEqual([updated.length, updated[0].name, updated[0].work_experience, updated[0].education], [1, "Renamed", [], []]);

  assert.equal((await svc.post("/resume/delete", token, { resume_id: id })).status, 200);
  assert.deepEqual((await svc.get("/resume/list", token)).body.resume, []);
  expectError(await svc.post("/resume/delete", token, { resume_id: id }), 404, 1003);
});

test("a resume saved with only the combined list keeps its entries in the two lists", async () => {
  const { token } = await svc.user();
  await svc.post("/resume/save", token, { resume_id: 0, name: "Old client", project: ["工作经历：A", "项目经历: B", "C"] });
  const resume = (await svc.get("/resume/list", token)).body.resume[0];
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
  assert.deepEqual((await svc.get("/resume/list", stranger.token)).body.resume, []);
  assert.equal((await svc.get("/resume/list", owner.token)).body.resume[0].name, "Mine");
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
