import { test, after } from "node:test";
import assert from "node:assert/strict";
import { WebSocket } from "ws";
import { startService, expectError } from "./helpers.js";
import type { ServiceModule } from "../src/services.js";

// A socket family that reports who connected, to exercise the shared upgrade checks.
const probe: ServiceModule = {
  name: "probe",
  register({ sockets }) {
    for (const auth of ["user", "short"] as const) {
      sockets.add({
        path: `/probe/${auth}`,
        auth,
        onConnection(ws, ctx) {
          ws.send(JSON.stringify({ user_id: ctx.user?.id, region: ctx.region, token: ctx.query.get("token") }));
          ws.on("message", (data) => ws.send(String(data)));
        },
      });
    }
  },
};

const { defaultModules } = await import("../src/modules/index.js");
const svc = await startService({ tokenPrefix: "xyz" }, { modules: [...defaultModules, probe] });
after(() => svc.close());

test("issued sign-in tokens have the prefix and 43 URL-safe characters, and only a digest is stored", async () => {
  const { token } = await svc.user({ email: "a@example.com" });
  assert.match(token, /^xyz[A-Za-z0-9_-]{43}$/);
  const rows = svc.app.services.db.prepare("SELECT token_hash FROM auth_tokens").all() as { token_hash: string }[];
  assert.ok(rows.length > 0);
  for (const row of rows) {
    assert.notEqual(row.token_hash, token);
    assert.ok(!row.token_hash.includes(token.slice(3)));
  }
  const info = await svc.get("/user/info", token);
  assert.equal(info.status, 200);
  assert.equal(info.body.code, 0);
});

test("a token the service does not accept answers 401 with code 1107", async () => {
  const { id, token } = await svc.user();
  const expired = (await svc.post("/__test/tokens", null, { user_id: id, ttl_seconds: 60 })).body.token as string;
  const revoked = (await svc.post("/__test/tokens", null, { user_id: id })).body.token as string;
  await svc.post("/__test/tokens/revoke", null, { token: revoked });
  await svc.post("/__test/clock", null, { advance_seconds: 61 });

  const cases: [string, string | null][] = [
    ["missing", null],
    ["unknown but well formed", "xyz" + "A".repeat(43)],
    ["wrong prefix", "abc" + token.slice(3)],
    ["truncated", token.slice(0, 45)],
    ["expired", expired],
    ["revoked", revoked],
  ];
  for (const [label, candidate] of cases) {
    const reply = await svc.get("/user/info", candidate);
    assert.equal(reply.status, 401, label);
    assert.equal(reply.body.code, 1107, label);
  }
  assert.equal((await svc.get("/user/info", token)).status, 200, "the long-lived token still works");
  await svc.post("/__test/clock", null, { now: null });
});

test("short tokens come from a signed-in call and differ from the sign-in token", async () => {
  const { token } = await svc.user();
  const reply = await svc.get("/login/generate_short_token", token);
  assert.equal(reply.status, 200);
  assert.match(reply.body.short_token, /^[A-Za-z0-9_-]{32}$/);
  expectError(await svc.get("/login/generate_short_token", null), 401, 1107);
});

function openSocket(path: string, headers: Record<string, string> = {}) {
  const ws = new WebSocket(svc.base.replace("http", "ws") + path, { headers });
  return new Promise<{ ws: WebSocket; first: any } | { status: number }>((resolve) => {
    ws.once("message", (data) => resolve({ ws, first: JSON.parse(String(data)) }));
    ws.once("unexpected-response", (_req, res) => resolve({ status: res.statusCode ?? 0 }));
  });
}

test("socket upgrades check the token, the kind of token and the origin", async () => {
  const { id, token } = await svc.user();
  const short = (await svc.get("/login/generate_short_token", token)).body.short_token as string;

  const good = await openSocket(`/probe/user?token=${token}&client_region=US`, { Origin: "brevanto://localhost" });
  assert.ok("ws" in good);
  assert.equal(good.first.user_id, id);
  assert.equal(good.first.region, "US");
  assert.equal(good.first.token, null, "handlers never see the token");
  good.ws.close();

  const viaShort = await openSocket(`/probe/short?token=${short}`);
  assert.ok("ws" in viaShort && viaShort.first.user_id === id);
  viaShort.ws.close();

  const refusals: [string, string, Record<string, string>, number][] = [
    ["no token", "/probe/user", {}, 401],
    ["short token where a sign-in token is needed", `/probe/user?token=${short}`, {}, 401],
    ["sign-in token where a short token is needed", `/probe/short?token=${token}`, {}, 401],
    ["foreign origin", `/probe/user?token=${token}`, { Origin: "https://evil.example" }, 403],
    ["unknown socket path", `/probe/none?token=${token}`, {}, 404],
  ];
  for (const [label, path, headers, status] of refusals) {
    const result = await openSocket(path, headers);
    assert.ok("status" in result, label);
    assert.equal(result.status, status, label);
  }
});

test("request logs name the path but never the token or the query string", async () => {
  const logged = await startService({ logRequests: true });
  const lines: string[] = [];
  const original = console.log;
  console.log = (...args: unknown[]) => void lines.push(args.join(" "));
  try {
    const { token } = await logged.user();
    await logged.get("/user/info", token);
    await logged.get("/copilot/record", token, { keyword: "secret-keyword", page: 1 });
  } finally {
    console.log = original;
    await logged.close();
  }
  const text = lines.join("\n");
  assert.match(text, /GET \/user\/info 200/);
  assert.match(text, /GET \/copilot\/record 200/);
  assert.doesNotMatch(text, /secret-keyword/);
  assert.doesNotMatch(text, /bvt[A-Za-z0-9_-]{43}/);
});
