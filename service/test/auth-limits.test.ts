import { test, describe, after, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { request } from "node:http";
import { randomBytes } from "node:crypto";
import { startService, type TestService } from "./helpers.js";
import { defaultModules } from "../src/modules/index.js";
import { challengeOf, createAuthModule, DEFAULT_AUTH_LIMITS, type AuthLimits } from "../src/modules/auth/index.js";
import { ExpiringStore, RateLimiter } from "../src/modules/auth/limits.js";

const running: TestService[] = [];
after(() => Promise.all(running.map((s) => s.close())));

async function start(limits: Partial<AuthLimits> = {}) {
  const mailbox = new Map<string, string>();
  const auth = createAuthModule({
    captcha: "auto",
    fixedCode: null,
    turnstileSecret: null,
    deliverCode: (email, code) => mailbox.set(email, code),
    limits: { ...DEFAULT_AUTH_LIMITS, ...limits },
  });
  const svc = await startService({}, { modules: [...defaultModules.filter((m) => m.name !== "auth"), auth] });
  running.push(svc);
  return { svc, mailbox };
}

/** A JSON POST sent from a chosen loopback address, so one test can play several clients. */
function postFrom(svc: TestService, from: string, path: string, body: unknown): Promise<{ status: number; body: any }> {
  const url = new URL(path, svc.base);
  const data = JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const req = request(
      url,
      { method: "POST", localAddress: from, headers: { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(data) } },
      (res) => {
        const chunks: Buffer[] = [];
        res.on("data", (c: Buffer) => chunks.push(c));
        res.on("end", () => resolve({ status: res.statusCode!, body: JSON.parse(Buffer.concat(chunks).toString() || "null") }));
      },
    );
    req.on("error", reject);
    req.end(data);
  });
}

const verifier = () => randomBytes(32).toString("base64url");
const advance = (svc: TestService, seconds: number) => svc.post("/__test/clock", null, { advance_seconds: seconds });
const OWNER = "127.0.0.2";
const STRANGER = "127.0.0.3";
const wrongCode = (right: string) => (right === "000000" ? "111111" : "000000");

describe("e-mail codes: floods are slowed, owners are not locked out", async () => {
  const { svc, mailbox } = await start({ verifiesPerClient: { max: 1000, windowSeconds: 300 } });
  // Captcha proofs from the stand-in, so sends pass the check.
  const send = async (from: string, email: string) => {
    const v = verifier();
    const solved = await postFrom(svc, from, "/auth/turnstile/solve", { challenge: challengeOf(v) });
    return postFrom(svc, from, "/auth/email/send", { email, turnstile_transaction: solved.body.transaction, turnstile_verifier: v });
  };
  const verify = (from: string, email: string, code: string) => postFrom(svc, from, "/auth/email/verify", { email, code });
  let n = 0;
  const fresh = () => `user${++n}@example.com`;
  beforeEach(() => svc.post("/__test/auth/reset_limits", null));

  const cases: [string, () => Promise<void>][] = [
    [
      "codes to one address are spaced by a short cooldown, whoever asks",
      async () => {
        const email = fresh();
        assert.equal((await send(OWNER, email)).status, 200);
        assert.equal((await send(STRANGER, email)).status, 429);
        await advance(svc, DEFAULT_AUTH_LIMITS.resendIntervalSeconds);
        assert.equal((await send(OWNER, email)).status, 200);
      },
    ],
    [
      "a stranger asking for many codes leaves the owner able to sign in",
      async () => {
        const email = fresh();
        for (let i = 0; i < 8; i++) {
          assert.equal((await send(STRANGER, email)).status, 200, `stranger's send ${i + 1}`);
          await advance(svc, DEFAULT_AUTH_LIMITS.resendIntervalSeconds);
        }
        assert.equal((await send(OWNER, email)).status, 200);
        assert.equal((await verify(OWNER, email, mailbox.get(email)!)).status, 200);
      },
    ],
    [
      "a later send does not void the code the owner already holds",
      async () => {
        const email = fresh();
        await send(OWNER, email);
        const held = mailbox.get(email)!;
        await advance(svc, DEFAULT_AUTH_LIMITS.resendIntervalSeconds);
        await send(STRANGER, email);
        assert.equal((await verify(OWNER, email, held)).status, 200);
      },
    ],
    [
      "a code dies after its wrong tries; a fresh code has its own allowance",
      async () => {
        const email = fresh();
        await send(OWNER, email);
        const first = mailbox.get(email)!;
        for (let i = 0; i < DEFAULT_AUTH_LIMITS.verifyAttemptsPerCode; i++) assert.equal((await verify(STRANGER, email, wrongCode(first))).status, 400);
        assert.equal((await verify(OWNER, email, first)).status, 400, "the guessed-at code is void");
        await advance(svc, DEFAULT_AUTH_LIMITS.resendIntervalSeconds);
        await send(OWNER, email);
        const second = mailbox.get(email)!;
        for (let i = 0; i < DEFAULT_AUTH_LIMITS.verifyAttemptsPerCode - 1; i++) await verify(STRANGER, email, wrongCode(second));
        assert.equal((await verify(OWNER, email, second)).status, 200);
      },
    ],
  ];
  for (const [label, run] of cases) test(label, run);
});

describe("per-client limits slow one client for one window only", async () => {
  const { svc } = await start();
  let n = 0;
  type Row = { route: string; limit: { max: number; windowSeconds: number }; body: () => Record<string, unknown> };
  const rows: Row[] = [
    { route: "/auth/email/send", limit: DEFAULT_AUTH_LIMITS.sendsPerClient, body: () => ({ email: `flood${++n}@example.com` }) },
    { route: "/auth/email/verify", limit: DEFAULT_AUTH_LIMITS.verifiesPerClient, body: () => ({ email: `guess${++n}@example.com`, code: "123456" }) },
    { route: "/auth/google/start", limit: DEFAULT_AUTH_LIMITS.startsPerClient, body: () => ({ challenge: challengeOf(verifier()) }) },
    { route: "/auth/turnstile/solve", limit: DEFAULT_AUTH_LIMITS.startsPerClient, body: () => ({ challenge: challengeOf(verifier()) }) },
  ];
  for (const { route, limit, body } of rows) {
    test(route, async () => {
      await svc.post("/__test/auth/reset_limits", null);
      // Sends without a captcha proof are refused (403) but still count: the flood costs the service work.
      for (let i = 0; i < limit.max; i++) assert.notEqual((await postFrom(svc, STRANGER, route, body())).status, 429, `call ${i + 1}`);
      assert.equal((await postFrom(svc, STRANGER, route, body())).status, 429);
      assert.notEqual((await postFrom(svc, OWNER, route, body())).status, 429, "another client is not slowed");
      await advance(svc, limit.windowSeconds);
      assert.notEqual((await postFrom(svc, STRANGER, route, body())).status, 429, "free again after one window");
    });
  }
});

test("unfinished Google sign-ins are capped: the oldest goes first", async () => {
  const { svc } = await start({ pendingCapacity: 3 });
  const started: { v: string; transaction: string }[] = [];
  for (let i = 0; i < 4; i++) {
    const v = verifier();
    started.push({ v, transaction: (await svc.post("/auth/google/start", null, { challenge: challengeOf(v) })).body.transaction });
  }
  const exchange = ({ v, transaction }: { v: string; transaction: string }) => svc.post("/auth/google/exchange", null, { transaction, verifier: v });
  assert.deepEqual(await Promise.all(started.map(async (s) => (await exchange(s)).status)), [410, 202, 202, 202]);
});

describe("bounded stores", () => {
  test("lapsed entries are dropped as new ones arrive, and the capacity evicts the oldest", () => {
    const store = new ExpiringStore<number>(3);
    store.set("a", 1, 10, 0);
    store.set("b", 2, 20, 0);
    assert.equal(store.get("a", 10), undefined, "lapsed at its time");
    store.set("c", 3, 30, 15);
    assert.equal(store.size, 2, "a written entry sweeps the lapsed front");
    store.set("d", 4, 40, 16);
    store.set("e", 5, 50, 17);
    assert.equal(store.size, 3);
    assert.equal(store.get("b", 17), undefined, "the oldest gave way");
    assert.deepEqual(["c", "d", "e"].map((k) => store.get(k, 17)), [3, 4, 5]);
  });

  test("a rate limiter forgets windows that ended and holds at most its capacity", () => {
    const limiter = new RateLimiter({ max: 2, windowSeconds: 60 }, 100);
    assert.deepEqual([0, 1, 2].map(() => limiter.take("x", 0)), [true, true, false]);
    assert.equal(limiter.take("x", 60), true);
    for (let i = 0; i < 1000; i++) limiter.take(`k${i}`, 100);
    assert.equal(limiter.size, 100);
    limiter.take("late", 200);
    assert.equal(limiter.size, 1);
  });
});
