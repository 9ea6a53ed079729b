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

const words = (token: string, groupId: number) =>
  svc.get("/hotword/list", token, { group_id: groupId }).then((r) => {
    assert.equal(r.status, 200, JSON.stringify(r.body));
    return r.body.list.map((w: any) => (w.pinned ? `${w.word}*` : w.word));
  });

test("libraries are created, renamed and deleted with their words; names are bounded by characters", async () => {
  const { token } = await svc.user({});
  const created = await svc.post("/hotword/group/upsert", token, { group_name: "  Company names  " });
  assert.equal(created.status, 200, JSON.stringify(created.body));
  const id = created.body.id;
  assert.equal((await svc.post("/hotword/group/upsert", token, { id, group_name: "Companies" })).status, 200);
  // 40 emoji are 80 UTF-16 units but 40 characters: a name of that length fits, one more does not.
  const emoji = "😀".repeat(40);
  assert.equal((await svc.post("/hotword/group/upsert", token, { id, group_name: emoji })).status, 200);
  expectError(await svc.post("/hotword/group/upsert", token, { id, group_name: `${emoji}a` }), 400, 1001);
  expectError(await svc.post("/hotword/group/upsert", token, { group_name: "   " }), 400, 1001);
  const listed = (await svc.get("/hotword/group/list", token)).body.list;
  assert.deepEqual(listed.map((g: any) => [g.id, g.group_name]), [[id, emoji]]);

  await svc.post("/hotword/batch_upsert", token, { group_id: id, words: [{ word: "Acme" }] });
  assert.equal((await svc.post("/hotword/group/delete", token, { id })).status, 200);
  assert.equal((await svc.get("/hotword/group/list", token)).body.count, 0);
  const orphans = svc.app.services.db.prepare("SELECT COUNT(*) AS n FROM hotwords WHERE group_id = ?").get(id) as { n: number };
  assert.equal(orphans.n, 0);
});

test("another user's library reads as missing for every route", async () => {
  const owner = await svc.user();
  const stranger = await svc.user();
  const group = await seed({ user_id: owner.id, group_name: "Mine", words: ["Acme"] });
  const attempts = [
    svc.get("/hotword/list", stranger.token, { group_id: group }),
    svc.post("/hotword/group/upsert", stranger.token, { id: group, group_name: "Taken" }),
    svc.post("/hotword/group/delete", stranger.token, { id: group }),
    svc.post("/hotword/batch_upsert", stranger.token, { group_id: group, words: [] }),
    svc.post("/hotword/delete", stranger.token, { group_id: group, words: ["Acme"] }),
  ];
  for (const reply of await Promise.all(attempts)) expectError(reply, 404, 1003);
  assert.deepEqual(await words(owner.token, group), ["Acme"]);
});

test("a save replaces the whole word list, keyed without regard to case", async () => {
  const { id: userId, token } = await svc.user();
  const group = await seed({ user_id: userId, words: ["Alpha", { word: "Beta", pinned: true }, "Gamma"] });

  const saved = await svc.post("/hotword/batch_upsert", token, {
    group_id: group,
    words: [{ word: "alpha", pinned: true }, { word: "  Delta   Force " }, { word: "BETA" }, { word: "beta", pinned: true }],
  });
  assert.equal(saved.status, 200, JSON.stringify(saved.body));
  // "Alpha" → "alpha" leaves one word; Gamma, left out, is gone; the last spelling of a repeat wins.
  assert.deepEqual(await words(token, group), ["alpha*", "Delta Force", "beta*"]);

  const removed = await svc.post("/hotword/delete", token, { group_id: group, words: ["ALPHA", "nothing"] });
  assert.deepEqual(removed.body.removed, 1);
  assert.deepEqual(await words(token, group), ["Delta Force", "beta*"]);
  assert.equal((await svc.get("/hotword/group/list", token)).body.list[0].word_count, 2);
});

test("a refused save leaves the stored words as they were", async () => {
  const { id: userId, token } = await svc.user();
  const group = await seed({ user_id: userId, words: ["Alpha", "Beta"] });
  const refused: [string, unknown][] = [
    ["forbidden character", [{ word: "Gamma" }, { word: "Delta@" }]],
    ["41 UTF-16 units", [{ word: "x".repeat(41) }]],
    ["blank word", [{ word: "   " }]],
    ["word not a text", [{ word: 5 }]],
    ["words not a list", "Alpha"],
  ];
  for (const [label, list] of refused) {
    const reply = await svc.post("/hotword/batch_upsert", token, { group_id: group, words: list });
    assert.equal(reply.status, 400, label);
    assert.deepEqual(await words(token, group), ["Alpha", "Beta"], label);
  }
  // 20 astral characters are 40 UTF-16 units: still one word that fits.
  const astral = "𝒜".repeat(20);
  assert.equal((await svc.post("/hotword/batch_upsert", token, { group_id: group, words: [{ word: astral }] })).status, 200);
  assert.deepEqual(await words(token, group), [astral]);
});

test("the tier's limits refuse a library or a word too many, and a higher tier lifts them", async () => {
  const { id: userId, token } = await svc.user();
  // The first tier allows 2 libraries of 20 words.
  const first = (await svc.post("/hotword/group/upsert", token, { group_name: "One" })).body.id;
  assert.equal((await svc.post("/hotword/group/upsert", token, { group_name: "Two" })).status, 200);
  const third = await svc.post("/hotword/group/upsert", token, { group_name: "Three" });
  expectError(third, 400, 1001);
  assert.match(third.body.message, /supports 2 vocabulary lists/);
  // Renaming at the limit is not a new library.
  assert.equal((await svc.post("/hotword/group/upsert", token, { id: first, group_name: "First" })).status, 200);

  const list = (n: number) => Array.from({ length: n }, (_, i) => ({ word: `Word ${i}` }));
  assert.equal((await svc.post("/hotword/batch_upsert", token, { group_id: first, words: list(20) })).status, 200);
  expectError(await svc.post("/hotword/batch_upsert", token, { group_id: first, words: list(21) }), 400, 1001);
  // Spellings of one word count once.
  const repeated = [...list(20), { word: "WORD 0" }];
  assert.equal((await svc.post("/hotword/batch_upsert", token, { group_id: first, words: repeated }).then((r) => r.status)), 200);
  assert.equal((await words(token, first)).length, 20);

  await svc.post("/__test/user_standing", null, { user_id: userId, cumulative_amount_cents: 1900 });
  assert.equal((await svc.post("/hotword/group/upsert", token, { group_name: "Three" })).status, 200);
  assert.equal((await svc.post("/hotword/batch_upsert", token, { group_id: first, words: list(50) })).status, 200);
  expectError(await svc.post("/hotword/batch_upsert", token, { group_id: first, words: list(51) }), 400, 1001);
});
