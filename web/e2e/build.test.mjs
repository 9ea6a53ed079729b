// The production build leaves the development pages out; the test build the other browser tests
// serve has them. Builds production into a temporary folder; needs `npm run build:test` first.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { testDistDir, webDir } from "./lib/harness.mjs";

// Texts only the development pages carry: the answers test page, its benchmark hook, the UI kit.
const DEV_MARKERS = ["answers-demo", "__answersBench", "kit-ready"];

let productionDir;

before(() => {
  productionDir = mkdtempSync(join(tmpdir(), "brevanto-production-dist-"));
  const build = spawnSync(
    process.execPath,
    [join(webDir, "node_modules/vite/bin/vite.js"), "build", "--outDir", productionDir, "--emptyOutDir", "--logLevel", "warn"],
    { cwd: webDir, encoding: "utf8" },
  );
  assert.equal(build.status, 0, build.stderr || build.stdout);
});

after(() => {
  if (productionDir) rmSync(productionDir, { recursive: true, force: true });
});

function scripts(dir) {
  const assets = join(dir, "assets");
  return readdirSync(assets)
    .filter((name) => name.endsWith(".js"))
    .map((name) => ({ name, text: readFileSync(join(assets, name), "utf8") }));
}

function markersIn(dir) {
  const found = new Set();
  for (const { text } of scripts(dir)) for (const marker of DEV_MARKERS) if (text.includes(marker)) found.add(marker);
  return [...found].sort();
}

test("the production bundle has no development page", () => {
  const chunks = scripts(productionDir).map(({ name }) => name);
  assert.deepEqual(
    chunks.filter((name) => /^(AnswersDemo|KitDemo|__answers|speechProbe)-/.test(name)),
    [],
    `chunks: ${chunks.join(", ")}`,
  );
  assert.deepEqual(markersIn(productionDir), []);
});

test("the test build has them", () => {
  assert.deepEqual(markersIn(testDistDir), [...DEV_MARKERS].sort());
});
