import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService } from "./helpers.js";

const svc = await startService();
after(() => svc.close());

test("health answers ok and CORS echoes only allowed origins", async () => {
  const ok = await svc.call("GET", "/health", { headers: { Origin: "brevanto://localhost" } });
  assert.equal(ok.status, 200);
  assert.equal(ok.body.code, 0);
  assert.equal(ok.headers.get("access-control-allow-origin"), "brevanto://localhost");
  assert.equal(ok.headers.get("access-control-allow-credentials"), "true");

  const foreign = await svc.call("GET", "/health", { headers: { Origin: "https://evil.example" } });
  assert.equal(foreign.headers.get("access-control-allow-origin"), null);

  const preflight = await svc.call("OPTIONS", "/user/info", {
    headers: { Origin: "http://localhost:5173", "Access-Control-Request-Headers": "jwt-token, x-client-region" },
  });
  assert.equal(preflight.status, 204);
  const allowed = (preflight.headers.get("access-control-allow-headers") ?? "").toLowerCase();
  assert.match(allowed, /jwt-token/);
  assert.match(allowed, /x-client-region/);
});

test("error replies keep the CORS headers so the page can read the failure", async () => {
  const reply = await svc.call("GET", "/user/info", { headers: { Origin: "brevanto://localhost" } });
  assert.equal(reply.status, 401);
  assert.equal(reply.headers.get("access-control-allow-origin"), "brevanto://localhost");
  assert.equal(reply.headers.get("content-type"), "application/json; charset=utf-8");
});

test("unknown paths and wrong methods answer with the error body", async () => {
  const missing = await svc.get("/no/such/path", null);
  assert.deepEqual([missing.status, missing.body.code], [404, 1003]);
  const wrongMethod = await svc.call("DELETE", "/user/info");
  assert.deepEqual([wrongMethod.status, wrongMethod.body.code], [405, 1001]);
});

test("test-control routes do not exist outside test mode", async () => {
  const normal = await startService({ testMode: false });
  try {
    for (const path of ["/__test/users", "/__test/reset", "/__test/failures"]) {
      const reply = await normal.post(path, null, {});
      assert.equal(reply.status, 404, path);
    }
    assert.equal((await normal.get("/health", null)).body.test_mode, false);
  } finally {
    await normal.close();
  }
});

test("reset empties the store so a run can start clean", async () => {
  const { token } = await svc.user();
  await svc.post("/copilot/create", token, { company: "A", position: "B", interview_type: 1 });
  assert.equal((await svc.post("/__test/reset", null)).status, 200);
  assert.equal((await svc.get("/user/info", token)).status, 401, "the account and its tokens are gone");
  const fresh = await svc.user();
  assert.equal((await svc.get("/copilot/record", fresh.token)).body.count, 0);
});
