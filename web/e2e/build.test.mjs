// The production build leaves the development pages out; the test build the other browser tests
// serve has them. Builds production into a temporary folder; needs `npm run build:test` first.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launchContext, startPreview, testDistDir, webDir } from "./lib/harness.mjs";

// Texts only the development pages carry: the answers test page, its benchmark hook, the UI kit;
// and the test build's stand-in address for the speech provider.
const DEV_MARKERS = ["answers-demo", "__answersBench", "kit-ready", "/__test/elevenlabs"];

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

// What the first screen loads: the entry script and, through static imports, everything it needs.
function initialScripts(dir) {
  const html = readFileSync(join(dir, "index.html"), "utf8");
  const queue = [
    ...[...html.matchAll(/<script[^>]*type="module"[^>]*src="\/([^"]+\.js)"/g)].map((match) => match[1]),
    ...[...html.matchAll(/<link rel="modulepreload"[^>]*href="\/([^"]+\.js)"/g)].map((match) => match[1]),
  ];
  const seen = new Set();
  while (queue.length > 0) {
    const file = queue.pop();
    if (seen.has(file)) continue;
    seen.add(file);
    const text = readFileSync(join(dir, file), "utf8");
    // Static imports only (`import{a}from"./x.js"`, `import"./x.js"`); `import("./x.js")` loads later.
    for (const match of text.matchAll(/\bimport\s*(?:[\w$*{}\s,]+?\s*from\s*)?["']\.\/([^"']+\.js)["']/g)) {
      queue.push(`assets/${match[1]}`);
    }
  }
  return [...seen];
}

// A text only the Azure speech SDK carries.
const AZURE_SDK_MARKER = "SpeechServiceConnection_Key";

test("the initial JavaScript stays under 1.5 MB and leaves the Azure speech SDK for later", (t) => {
  const initial = initialScripts(productionDir);
  const bytes = initial.reduce((sum, file) => sum + statSync(join(productionDir, file)).size, 0);
  t.diagnostic(`initial JavaScript: ${bytes} bytes in ${initial.join(", ")}`);
  assert.ok(bytes < 1_500_000, `initial JavaScript is ${bytes} bytes`);
  const withSdk = scripts(productionDir).filter(({ text }) => text.includes(AZURE_SDK_MARKER)).map(({ name }) => `assets/${name}`);
  assert.equal(withSdk.length, 1, `chunks with the SDK: ${withSdk.join(", ")}`);
  assert.deepEqual(initial.filter((file) => withSdk.includes(file)), []);
});

// The production page has no module script of its own: its inline script starts the entry (after
// the frame that paints the prerendered first screen inside the desktop host, at once elsewhere).
test("the production page carries a first-screen shell per language and starts the app in a browser", async () => {
  const html = readFileSync(join(productionDir, "index.html"), "utf8");
  assert.doesNotMatch(html, /<script[^>]*type="module"/);
  for (const language of ["en", "zh"]) {
    const shell = new RegExp(`<template data-shell="${language}">([\\s\\S]*?)</template>`).exec(html)?.[1] ?? "";
    assert.match(shell, /^<div data-opening-shell="" aria-busy="true" inert=""/, `the ${language} shell`);
    assert.match(shell, /<h1[^>]*data-shell-heading/);
    assert.doesNotMatch(shell, /data-testid|<script/);
  }
  const preview = await startPreview(productionDir);
  const browser = await launchContext();
  try {
    const page = await browser.context.newPage();
    await page.goto(`${preview.baseUrl}/`);
    await page.waitForSelector('[data-testid="home-heading"]', { timeout: 20_000 });
    assert.equal(await page.locator("[data-opening-shell], template[data-shell]").count(), 0);
    assert.equal(new URL(page.url()).pathname, "/home");
  } finally {
    await browser.close();
    await preview.stop();
  }
});
