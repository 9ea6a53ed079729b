import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

const seed = (fields: Record<string, unknown>) =>
  svc.post("/__test/hotword_groups", null, fields).then((r) => {
    assert.equal(r.status, 200, JSON.stringify(r.body));
    return r.body.id as number;
  });

test("the library list gives each library with its word counts, newest change first", async () => {
  const { id: userId, token } = await svc.user();
  const stranger = await svc.user();
  const a = await seed({ user_id: userId, group_name: "Company names", updated_at: 100, words: ["Acme", { word: "Brevanto", pinned: true }, { word: "Kubernetes", pinned: true }] });
  const b = await seed({ user_id: userId, group_name: "100% tech_terms", updated_at: 300, words: [], enabled: false, last_used_at: 250 });
  const c = await seed({ user_id: userId, group_name: "Projects", updated_at: 200, words: ["Orion"] });
  await seed({ user_id: stranger.id, group_name: "Company names (theirs)", words: ["Secret"] });

  const all = await svc.get("/hotword/group/list", token, { page: 1, size: 100 });
  assert.equal(all.status, 200);
  assert.equal(all.body.count, 3);
  assert.deepEqual(all.body.list.map((g: any) => g.id), [b, c, a]);
  const byId = new Map(all.body.list.map((g: any) => [g.id, g]));
  assert.deepEqual(
    [byId.get(a), byId.get(b)].map((g: any) => [g.group_name, g.word_count, g.pinned_count, g.enabled, g.last_used_at]),
    [
      ["Company names", 3, 2, true, undefined],
      ["100% tech_terms", 0, 0, false, 250],
    ],
  );
  assert.equal(typeof (byId.get(a) as any).created_at, "number");
  assert.equal((byId.get(a) as any).updated_at, 100);

  const cases: [Record<string, string | number>, number[], number][] = [
    [{ page: 2, size: 2 }, [a], 3],
    [{ keyword: " company " }, [a], 1],
    [{ keyword: "%" }, [b], 1],
    [{ keyword: "_" }, [b], 1],
    [{ keyword: "theirs" }, [], 0],
  ];
  for (const [query, ids, count] of cases) {
    const reply = await svc.get("/hotword/group/list", token, query);
    assert.deepEqual([reply.body.list.map((g: any) => g.id), reply.body.count], [ids, count], JSON.stringify(query));
  }
  expectError(await svc.get("/hotword/group/list", null), 401, 1107);
  expectError(await svc.get("/hotword/group/list", token, { size: 101 }), 400, 1001);
});

test("starting a record marks its hot-word library as used", async () => {
  const { id: userId, token } = await svc.user();
  const group = await seed({ user_id: userId, words: ["Acme"] });
  const created = await svc.post("/copilot/create", token, { company: "Acme", position: "QA", interview_type: 1, hotword_group_id: group });
  assert.equal(created.status, 200, JSON.stringify(created.body));
  const listed = async () => (await svc.get("/hotword/group/list", token)).body.list[0].last_used_at;
  assert.equal(await listed(), undefined, "creating a record is not a use yet");
  await svc.post("/__test/clock", null, { now: 1_700_000_000 });
  await svc.post("/copilot/start", token, { record_id: created.body.record_id });
  assert.equal(await listed(), 1_700_000_000);
  await svc.post("/__test/clock", null, { now: null });
});
