import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startService, expectError, jpegBytes, uploadFile, type TestService } from "./helpers.js";

let svc: TestService;
before(async () => {
  svc = await startService({ screenshotMaxBytes: 4096 });
});
after(() => svc.close());

test("an uploaded screenshot is served back from this service at an address the record accepts", async () => {
  const { id: userId, token } = await svc.user();
  const bytes = jpegBytes(1280, 720);
  const reply = await uploadFile(svc, token, bytes);
  assert.equal(reply.status, 200, JSON.stringify(reply.body));
  const url: string = reply.body.image_url;
  assert.ok(url.startsWith(`${svc.base}/uploads/screenshots/`), url);

  const served = await fetch(url);
  assert.equal(served.status, 200);
  assert.equal(served.headers.get("content-type"), "image/jpeg");
  assert.equal(served.headers.get("x-content-type-options"), "nosniff");
  assert.deepEqual(Buffer.from(await served.arrayBuffer()), bytes);

  const recordId = (await svc.post("/__test/records", null, { user_id: userId, status: 1, interview_type: 2 })).body.record_id;
  const kept = await svc.post("/copilot/upload_image", token, { record_id: recordId, image_url: url });
  assert.deepEqual([kept.status, kept.body.image_url], [200, url]);

  const second = await uploadFile(svc, token, bytes);
  assert.notEqual(second.body.image_url, url, "every upload gets its own address");
});

test("uploads that are not one JPEG file within the size cap are refused", async () => {
  const { token } = await svc.user();
  const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...Array(32).fill(0)]);
  const cases: [string, () => Promise<any>, number, number][] = [
    ["signed out", () => uploadFile(svc, null, jpegBytes(10, 10)), 401, 1107],
    ["a PNG named .jpg", () => uploadFile(svc, token, png), 415, 1001],
    ["text named .jpg", () => uploadFile(svc, token, Buffer.from("<svg onload=alert(1)>")), 415, 1001],
    ["the file under another field", () => uploadFile(svc, token, jpegBytes(10, 10), "image"), 400, 1001],
    ["over the cap", () => uploadFile(svc, token, Buffer.concat([jpegBytes(10, 10), Buffer.alloc(5000)])), 413, 1001],
    ["a JSON body", () => svc.post("/copilot/screenshot", token, { file: "abc" }), 400, 1001],
  ];
  for (const [name, call, status, code] of cases) {
    const reply = await call();
    assert.equal(reply.status, status, name);
    expectError(reply, status, code);
  }
  for (const name of ["nothing.jpg", "../../service.sqlite3", `${"a".repeat(43)}.jpg`]) {
    const res = await fetch(`${svc.base}/uploads/screenshots/${encodeURIComponent(name)}`);
    assert.equal(res.status, 404, name);
  }
});
