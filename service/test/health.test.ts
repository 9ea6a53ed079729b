import { test } from "node:test";
import assert from "node:assert/strict";
import { createServer, type Server } from "node:http";
import { AddressInfo } from "node:net";
import { createApp } from "../src/app.js";
import { loadConfig } from "../src/config.js";

async function withServer(fn: (base: string) => Promise<void>) {
  const app = createApp(loadConfig({}));
  const server: Server = createServer(app.handle);
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  const { port } = server.address() as AddressInfo;
  try {
    await fn(`http://127.0.0.1:${port}`);
  } finally {
    server.close();
    app.close();
  }
}

test("health answers ok and CORS echoes only allowed origins", async () => {
  await withServer(async (base) => {
    const ok = await fetch(`${base}/health`, { headers: { Origin: "brevanto://localhost" } });
    assert.equal(ok.status, 200);
    assert.equal((await ok.json()).code, 0);
    assert.equal(ok.headers.get("access-control-allow-origin"), "brevanto://localhost");
    assert.equal(ok.headers.get("access-control-allow-credentials"), "true");

    const foreign = await fetch(`${base}/health`, { headers: { Origin: "https://evil.example" } });
    assert.equal(foreign.headers.get("access-control-allow-origin"), null);

    const preflight = await fetch(`${base}/health`, {
      method: "OPTIONS",
      headers: { Origin: "http://localhost:5173", "Access-Control-Request-Headers": "jwt-token" },
    });
    assert.equal(preflight.status, 204);
    assert.match(preflight.headers.get("access-control-allow-headers") ?? "", /jwt-token/);
  });
});
