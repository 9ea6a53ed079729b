import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startService, expectError, type TestService } from "./helpers.js";
import { publishRelease } from "../src/tools/publishRelease.js";

const work = mkdtempSync(join(tmpdir(), "brevanto-releases-"));
const releasesDir = join(work, "releases");
let svc: TestService;
before(async () => {
  svc = await startService({ releasesDir });
});
after(async () => {
  await svc.close();
  rmSync(work, { recursive: true, force: true });
});

function artifact(name: string, content: string): string {
  const path = join(work, name);
  writeFileSync(path, content);
  return path;
}

const publish = (platform: "linux-x86_64" | "windows-x86_64" | "darwin-universal", file: string, version = "1.2.9") =>
  publishRelease({ releasesDir, releasesBaseUrl: `${svc.base}/releases/`, version, platform, file, notes: "Fixes", now: new Date("2026-12-14T10:00:00Z") });

test("a published release is listed in latest.json and its artifact is served from the folder", async () => {
  expectError(await svc.get("/releases/latest.json", null), 404, 1003);

  const linux = artifact("Brevanto-1.2.9-linux-x86_64.tar.gz", "linux build");
  await publish("linux-x86_64", linux);
  const windows = await publish("windows-x86_64", artifact("Brevanto-1.2.9-setup.exe", "windows build"));
  assert.deepEqual(Object.keys(windows.platforms).sort(), ["linux-x86_64", "windows-x86_64"], "one version gathers its platforms");

  const served = await fetch(`${svc.base}/releases/latest.json`);
  assert.equal(served.status, 200);
  const manifest = await served.json();
  assert.deepEqual(manifest, windows);
  assert.deepEqual([manifest.version, manifest.pub_date, manifest.notes], ["1.2.9", "2026-12-14T10:00:00.000Z", "Fixes"]);
  const entry = manifest.platforms["linux-x86_64"];
  assert.equal(entry.url, `${svc.base}/releases/1.2.9/Brevanto-1.2.9-linux-x86_64.tar.gz`);
  assert.equal(entry.sha256, createHash("sha256").update("linux build").digest("hex"));
  assert.equal(entry.size, "linux build".length);

  const download = await fetch(entry.url);
  assert.equal(download.status, 200);
  assert.equal(download.headers.get("content-type"), "application/gzip");
  assert.match(download.headers.get("content-disposition") ?? "", /attachment/);
  assert.equal(await download.text(), "linux build");
  const head = await fetch(entry.url, { method: "HEAD" });
  assert.deepEqual([head.status, head.headers.get("content-length")], [200, String(entry.size)]);

  const next = await publish("linux-x86_64", artifact("Brevanto-1.3.0-linux-x86_64.tar.gz", "newer"), "1.3.0");
  assert.deepEqual(Object.keys(next.platforms), ["linux-x86_64"], "a new version starts a new manifest");
});

test("only plain files inside the release folder are served", async () => {
  mkdirSync(join(releasesDir, "1.2.9"), { recursive: true });
  writeFileSync(join(work, "secret.txt"), "outside");
  writeFileSync(join(releasesDir, "1.2.9", ".hidden"), "hidden");
  symlinkSync(join(work, "secret.txt"), join(releasesDir, "1.2.9", "escape.tar.gz"));
  for (const path of [
    "/releases/1.2.9/..%2F..%2Fsecret.txt",
    "/releases/..%2F..%2F/secret.txt",
    "/releases/1.2.9/.hidden",
    "/releases/1.2.9/escape.tar.gz",
    "/releases/1.2.9/missing.exe",
    "/releases/v1.2.9/Brevanto-1.2.9-setup.exe",
  ]) {
    const res = await fetch(svc.base + path);
    assert.equal(res.status, 404, path);
    assert.doesNotMatch(await res.text(), /outside|hidden/, path);
  }
  await assert.rejects(publish("linux-x86_64", artifact("Brevanto.zip", "zip")), /\.tar\.gz/);
  await assert.rejects(publish("linux-x86_64", artifact("b.tar.gz", "x"), "1.2"), /version/);
});

test("the desktop updater's manifest is served afresh from the release folder", async () => {
  const path = join(releasesDir, "update.json");
  rmSync(path, { force: true });
  expectError(await svc.get("/releases/update.json", null), 404, 1003);
  for (const version of ["1.3.0", "1.3.1"]) {
    writeFileSync(path, JSON.stringify({ version, platforms: {} }));
    const served = await fetch(`${svc.base}/releases/update.json`);
    assert.equal(served.status, 200);
    assert.equal(served.headers.get("cache-control"), "no-cache");
    assert.equal((await served.json()).version, version);
  }
});
