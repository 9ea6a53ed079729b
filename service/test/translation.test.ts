import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService();
});
after(() => svc.close());

test("translation capabilities name the protocol and say translation is not available here", async () => {
  const probe = () => svc.get("/copilot/translation_capabilities", null).then((r) => [r.status, r.body.protocol_version, r.body.available]);
  assert.deepEqual(await probe(), [200, 2, false]);

  await svc.post("/__test/translation_capabilities", null, { protocol_version: 1, available: true });
  assert.deepEqual(await probe(), [200, 1, true]);
  await svc.post("/__test/translation_capabilities", null, {});
  assert.deepEqual(await probe(), [200, 2, false]);
});
