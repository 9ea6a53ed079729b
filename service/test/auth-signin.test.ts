import { test, describe, after } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { startService, expectError, type TestService } from "./helpers.js";
import { defaultModules } from "../src/modules/index.js";
import { challengeOf, createAuthModule, DEFAULT_AUTH_LIMITS, type AuthSettings, type CaptchaMode } from "../src/modules/auth/index.js";

const verifier = () => randomBytes(32).toString("base64url");

interface Harness {
  svc: TestService;
  /** The last code "mailed" to each address. */
  mailbox: Map<string, string>;
}

const running: TestService[] = [];
after(() => Promise.all(running.map((s) => s.close())));

async function start(overrides: Partial<AuthSettings> = {}, captcha: CaptchaMode = "off"): Promise<Harness> {
  const mailbox = new Map<string, string>();
  const auth = createAuthModule({
    captcha,
    fixedCode: null,
    turnstileSecret: null,
    deliverCode: (email, code) => mailbox.set(email, code),
    limits: DEFAULT_AUTH_LIMITS,
    ...overrides,
  });
  const svc = await startService({}, { modules: [...defaultModules.filter((m) => m.name !== "auth"), auth] });
  running.push(svc);
  return { svc, mailbox };
}

const advance = (svc: TestService, seconds: number) => svc.post("/__test/clock", null, { advance_seconds: seconds });

describe("e-mail code sign-in", async () => {
  const { svc, mailbox } = await start();

  test("a sent code signs in once, creates the account on first use and finds it again", async () => {
    assert.deepEqual((await svc.get("/auth/methods", null)).body.turnstile, false);
    const sent = await svc.post("/auth/email/send", null, { email: " Ada@Example.com " });
    assert.equal(sent.status, 200);
    const code = mailbox.get("ada@example.com")!;
    assert.match(code, /^\d{6}$/);

    const first = await svc.post("/auth/email/verify", null, { email: "ada@example.com", code, inviter: "" });
    assert.equal(first.status, 200);
    const info = await svc.get("/user/info", first.body.token);
    assert.equal(info.body.email, "ada@example.com");

    expectError(await svc.post("/auth/email/verify", null, { email: "ada@example.com", code, inviter: "" }), 400, 1001);

    await advance(svc, 61);
    await svc.post("/auth/email/send", null, { email: "ada@example.com" });
    const again = await svc.post("/auth/email/verify", null, { email: "ada@example.com", code: mailbox.get("ada@example.com"), inviter: "R1" });
    assert.equal((await svc.get("/user/info", again.body.token)).body.user_id, info.body.user_id);
  });

  test("a code stops working after it expires", async () => {
    await svc.post("/auth/email/send", null, { email: "late@example.com" });
    await advance(svc, DEFAULT_AUTH_LIMITS.codeTtlSeconds + 1);
    const reply = await svc.post("/auth/email/verify", null, { email: "late@example.com", code: mailbox.get("late@example.com") });
    expectError(reply, 400, 1001);
  });

  test("too many wrong codes void the code, so guessing cannot go on", async () => {
    await svc.post("/auth/email/send", null, { email: "guess@example.com" });
    const right = mailbox.get("guess@example.com")!;
    const wrong = right === "000000" ? "111111" : "000000";
    for (let i = 0; i < DEFAULT_AUTH_LIMITS.verifyAttemptsPerCode; i++) {
      expectError(await svc.post("/auth/email/verify", null, { email: "guess@example.com", code: wrong }), 400, 1001);
    }
    expectError(await svc.post("/auth/email/verify", null, { email: "guess@example.com", code: right }), 400, 1001);
  });

  test("malformed addresses are refused before anything is sent", async () => {
    const before = mailbox.size;
    for (const email of ["", "no-at-sign", "a@b", `${"x".repeat(250)}@example.com`, 42]) {
      expectError(await svc.post("/auth/email/send", null, { email }), 400, 1001);
    }
    assert.equal(mailbox.size, before);
  });
});

test("a fixed development code is used for every address", async () => {
  const { svc, mailbox } = await start({ fixedCode: "424242" });
  await svc.post("/auth/email/send", null, { email: "dev@example.com" });
  assert.equal(mailbox.get("dev@example.com"), "424242");
  assert.equal((await svc.post("/auth/email/verify", null, { email: "dev@example.com", code: "424242" })).status, 200);
});

describe("captcha switched on", async () => {
  const { svc, mailbox } = await start({}, "auto");
  let n = 0;
  const email = () => `c${++n}@example.com`;
  const solve = async (v: string) => (await svc.post("/auth/turnstile/solve", null, { challenge: challengeOf(v) })).body.transaction as string;

  test("the switch and the frame page are served", async () => {
    assert.equal((await svc.get("/auth/methods", null)).body.turnstile, true);
    const frame = await svc.call("GET", "/auth/turnstile/frame");
    assert.equal(frame.status, 200);
    assert.match(frame.headers.get("content-type")!, /^text\/html/);
    const nonce = /script-src 'nonce-([^']+)'/.exec(frame.headers.get("content-security-policy")!)?.[1];
    assert.ok(nonce && String(frame.body).includes(`<script nonce="${nonce}">`));
    assert.match(String(frame.body), /brevanto-turnstile/);
  });

  test("a frame proof admits exactly one send, only with its verifier and only while fresh", async () => {
    const v = verifier();
    const transaction = await solve(v);
    const wrong = await solve(v);
    const stale = await solve(v);
    const cases: [string, Record<string, unknown>, number][] = [
      ["no proof", {}, 403],
      ["browser token without a vendor secret", { turnstile_token: "abc" }, 403],
      ["verifier of another challenge", { turnstile_transaction: wrong, turnstile_verifier: verifier() }, 403],
      ["transaction without verifier", { turnstile_transaction: transaction }, 403],
      ["valid proof", { turnstile_transaction: transaction, turnstile_verifier: v }, 200],
      ["the same proof again", { turnstile_transaction: transaction, turnstile_verifier: v }, 403],
      ["a proof whose wrong guess already spent it", { turnstile_transaction: wrong, turnstile_verifier: v }, 403],
    ];
    for (const [label, proof, status] of cases) {
      const reply = await svc.post("/auth/email/send", null, { email: email(), ...proof });
      assert.equal(reply.status, status, label);
    }
    await advance(svc, 301);
    assert.equal((await svc.post("/auth/email/send", null, { email: email(), turnstile_transaction: stale, turnstile_verifier: v })).status, 403);
    assert.equal(mailbox.size, 1);
  });
});

describe("Google sign-in stand-in", async () => {
  const { svc } = await start();
  const begin = async (body: Record<string, unknown> = {}) => {
    const v = verifier();
    const reply = await svc.post("/auth/google/start", null, { challenge: challengeOf(v), inviter: "", ...body });
    return { v, reply, transaction: reply.body.transaction as string };
  };
  const consent = (transaction: string, decision: string, email = "g@example.com") =>
    fetch(`${svc.base}/auth/google/consent`, {
      method: "POST",
      redirect: "manual",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: new URLSearchParams({ transaction, decision, email }),
    });
  const exchange = (transaction: string, v: string) => svc.post("/auth/google/exchange", null, { transaction, verifier: v });

  test("desktop: polling answers 202 until consent, then one token, then nothing", async () => {
    const { v, reply, transaction } = await begin();
    assert.equal(reply.body.url, `${svc.base}/auth/google/open?transaction=${transaction}`);
    const page = await svc.call("GET", `/auth/google/open?transaction=${transaction}`);
    assert.match(String(page.body), /name="transaction" value="[A-Za-z0-9_-]{43}"/);

    assert.equal((await exchange(transaction, v)).status, 202);
    assert.equal((await consent(transaction, "allow")).status, 200);
    expectError(await exchange(transaction, verifier()), 400, 1001);
    const done = await exchange(transaction, v);
    assert.equal((await svc.get("/user/info", done.body.token)).body.email, "g@example.com");
    assert.equal((await exchange(transaction, v)).status, 410);
  });

  test("web: consent returns to the front end with the transaction, or with the cancel code", async () => {
    const returnUrl = "http://127.0.0.1:4173/home";
    for (const [decision, error] of [["allow", null], ["cancel", "cancelled"]] as const) {
      const { v, transaction } = await begin({ return_url: returnUrl });
      const back = await consent(transaction, decision);
      assert.equal(back.status, 303);
      const location = new URL(back.headers.get("location")!);
      assert.equal(location.origin + location.pathname, returnUrl);
      assert.equal(location.searchParams.get("google_transaction"), transaction);
      assert.equal(location.searchParams.get("google_error"), error);
      assert.equal((await exchange(transaction, v)).status, decision === "allow" ? 200 : 400);
    }
  });

  test("return addresses outside our own front ends are refused", async () => {
    for (const return_url of ["https://evil.example/home", "http://127.0.0.1:4173/elsewhere", "javascript:alert(1)", 7]) {
      expectError((await begin({ return_url })).reply, 400, 1001);
    }
    expectError(await svc.post("/auth/google/start", null, { challenge: "short" }), 400, 1001);
  });

  test("an abandoned transaction expires", async () => {
    const { v, transaction } = await begin();
    await advance(svc, 601);
    assert.equal((await exchange(transaction, v)).status, 410);
    assert.equal((await svc.call("GET", `/auth/google/open?transaction=${transaction}`)).status, 410);
  });
});

test("logout revokes the token and still succeeds for a token already gone", async () => {
  const { svc } = await start();
  const { token } = await svc.user();
  assert.equal((await svc.post("/auth/logout", token)).status, 200);
  expectError(await svc.get("/user/info", token), 401, 1107);
  assert.equal((await svc.post("/auth/logout", token)).status, 200);
  assert.equal((await svc.post("/auth/logout", null)).status, 200);
});
