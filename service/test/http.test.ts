import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError } from "./helpers.js";
import { openSse } from "../src/http/sse.js";
import type { ServiceModule } from "../src/services.js";

// Probe routes over the shared body parser and stream helper.
const probe: ServiceModule = {
  name: "probe",
  register({ router }) {
    router.publicPost("/probe/echo", async (ctx) => {
      const body = await ctx.body();
      return { got: body.raw("value") ?? null };
    });
    router.publicGet("/probe/stream", (ctx) => {
      const stream = openSse(ctx.req, ctx.res);
      stream.send({ type: "answer", content: "line one\nline two", is_end: false });
      stream.send("done", "end");
      stream.close();
    });
    router.publicGet("/probe/crash", () => {
      throw new Error("boom");
    });
  },
};

const { defaultModules } = await import("../src/modules/index.js");
const svc = await startService({}, { modules: [...defaultModules, probe] });
after(() => svc.close());

test("JSON bodies are read whatever the client calls them", async () => {
  for (const contentType of ["application/json", "text/plain;charset=UTF-8", null]) {
    const reply = await svc.call("POST", "/probe/echo", { rawBody: '{"value":42}', contentType });
    assert.equal(reply.status, 200, String(contentType));
    assert.equal(reply.body.got, 42, String(contentType));
  }
  const empty = await svc.call("POST", "/probe/echo", { rawBody: "", contentType: null });
  assert.equal(empty.body.got, null);
});

test("bodies that are not a JSON object are refused with a clear error", async () => {
  expectError(await svc.call("POST", "/probe/echo", { rawBody: "{not json" }), 400, 1004);
  expectError(await svc.call("POST", "/probe/echo", { rawBody: "[1,2]" }), 400, 1001);
  expectError(await svc.call("POST", "/probe/echo", { rawBody: "a=1", contentType: "application/x-www-form-urlencoded" }), 400, 1001);
  const huge = JSON.stringify({ value: "x".repeat(1024 * 1024 + 1) });
  expectError(await svc.call("POST", "/probe/echo", { rawBody: huge }), 413, 1001);
});

test("a handler fault answers 500 with code 1005 and no internals", async () => {
  const original = console.error;
  console.error = () => {};
  try {
    const reply = await svc.get("/probe/crash", null);
    expectError(reply, 500, 1005);
    assert.doesNotMatch(JSON.stringify(reply.body), /boom/);
  } finally {
    console.error = original;
  }
});

test("event streams frame multi-line data and named events", async () => {
  const res = await fetch(`${svc.base}/probe/stream`);
  assert.equal(res.headers.get("content-type"), "text/event-stream; charset=utf-8");
  const text = await res.text();
  assert.equal(
    text,
    'data: {"type":"answer","content":"line one\\nline two","is_end":false}\n\n' + "event: end\ndata: done\n\n",
  );
});

test("scripted failures answer the next calls of a path, then the path works again", async () => {
  const { token } = await svc.user();
  await svc.post("/__test/failures", null, { path: "/user/info", status: 402, code: 1209, message: "余额不足", times: 2 });
  for (let i = 0; i < 2; i++) {
    const reply = await svc.get("/user/info", token);
    assert.deepEqual([reply.status, reply.body], [402, { code: 1209, message: "余额不足" }]);
  }
  assert.equal((await svc.get("/user/info", token)).status, 200);

  await svc.post("/__test/failures", null, { path: "/user/info", method: "POST", status: 500 });
  assert.equal((await svc.get("/user/info", token)).status, 200, "a POST script leaves GET alone");
  await svc.post("/__test/failures/clear", null);

  expectError(await svc.post("/__test/failures", null, { path: "/user/info", status: 200 }), 400, 1001);
});
