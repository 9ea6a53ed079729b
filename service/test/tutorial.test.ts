import { test, after } from "node:test";
import assert from "node:assert/strict";
import { startService } from "./helpers.js";

const svc = await startService();
after(() => svc.close());

test("the tutorial clip is served without sign-in as a WebM video", async () => {
  const response = await fetch(`${svc.base}/static/tutorial.webm`);
  assert.equal(response.status, 200);
  assert.equal(response.headers.get("content-type"), "video/webm");
  const bytes = Buffer.from(await response.arrayBuffer());
  // The EBML magic number every WebM file starts with.
  assert.deepEqual([...bytes.subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3]);
  assert.equal(Number(response.headers.get("content-length")), bytes.length);
});
