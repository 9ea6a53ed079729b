#!/usr/bin/env node
// What the first screen loads: builds the production front end with source maps into a temporary
// folder and prints the entry chunk's size, what it preloads, and its bytes by package (or by
// source folder for the project's own code); then the same for the chunks the home page adds
// (the root layout's and the home page's, with everything they import statically).
//   node bench/entry-chunk.mjs [top]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { TraceMap, eachMapping } from "@jridgewell/trace-mapping";

const top = Number(process.argv[2] ?? 25);
const web = join(dirname(fileURLToPath(import.meta.url)), "..");
const FIRST_SCREEN_PAGES = ["src/pages/_app.tsx", "src/pages/home/index.tsx"];
const kib = (bytes) => (bytes / 1024).toFixed(0);

// Bytes of generated code per original source, from the distance between consecutive mappings.
function bytesBySource(out, file, bySource) {
  const code = readFileSync(join(out, file), "utf8");
  const map = new TraceMap(readFileSync(join(out, file + ".map"), "utf8"));
  const lines = code.split("\n");
  let previous = null;
  const charge = (mapping, endLine, endColumn) => {
    if (!mapping?.source) return;
    let bytes = 0;
    if (endLine === mapping.generatedLine) bytes = endColumn - mapping.generatedColumn;
    else {
      bytes = lines[mapping.generatedLine - 1].length - mapping.generatedColumn;
      for (let l = mapping.generatedLine; l < endLine - 1; l++) bytes += lines[l].length + 1;
      bytes += endColumn;
    }
    // A long stretch without mappings is data the build inlined (the locale catalogue), not code.
    const source = bytes > 4096 ? "(long unmapped stretches: inlined data such as the locale catalogue and CSS text)" : mapping.source;
    bySource.set(source, (bySource.get(source) ?? 0) + bytes);
  };
  eachMapping(map, (m) => {
    if (previous) charge(previous, m.generatedLine, m.generatedColumn);
    previous = m;
  });
  if (previous) charge(previous, lines.length, lines.at(-1).length);
  return bySource;
}

function printLargest(title, bySource) {
  const group = (source) => {
    const pkg = /node_modules\/((?:@[^/]+\/)?[^/]+)/.exec(source);
    if (pkg) return pkg[1];
    const own = /src\/((?:features|components|pages|lib|api|auth|router|platform|app|styles|i18n|locales|config|dev)\/[^/]+|[^/]+)/.exec(source);
    return own ? `src/${own[1]}` : source;
  };
  const byGroup = new Map();
  for (const [source, bytes] of bySource) byGroup.set(group(source), (byGroup.get(group(source)) ?? 0) + bytes);
  console.log(`largest parts of ${title} (KiB):`);
  for (const [name, bytes] of [...byGroup].sort((a, b) => b[1] - a[1]).slice(0, top)) {
    console.log(`  ${(bytes / 1024).toFixed(1).padStart(7)}  ${name}`);
  }
}

const out = mkdtempSync(join(tmpdir(), "brevanto-entry-"));
try {
  execFileSync("npx", ["vite", "build", "--sourcemap", "--manifest", "--outDir", out, "--emptyOutDir", "--logLevel", "warn"], {
    cwd: web,
    stdio: "inherit",
  });
  const manifest = JSON.parse(readFileSync(join(out, ".vite/manifest.json"), "utf8"));
  const [entryKey, entry] = Object.entries(manifest).find(([, chunk]) => chunk.isEntry);
  const size = (key) => readFileSync(join(out, manifest[key].file)).length;
  const html = readFileSync(join(out, "index.html"), "utf8");
  const preloads = [...html.matchAll(/rel="modulepreload"[^>]*href="([^"]+)"/g)].map((m) => m[1]);
  console.log(`entry ${entry.file}: ${kib(size(entryKey))} KiB; static imports: ${(entry.imports ?? []).length}; preloaded in the page: ${preloads.length ? preloads.join(", ") : "none"}`);
  for (const key of entry.imports ?? []) console.log(`  imports ${manifest[key].file} ${kib(size(key))} KiB`);
  printLargest("the entry chunk", bytesBySource(out, entry.file, new Map()));

  // The chunks the first screen adds to the entry: both pages and their static imports.
  const firstScreen = new Set();
  const visit = (key) => {
    if (key === entryKey || firstScreen.has(key) || !manifest[key]) return;
    firstScreen.add(key);
    for (const next of manifest[key].imports ?? []) visit(next);
  };
  FIRST_SCREEN_PAGES.forEach(visit);
  const chunks = [...firstScreen].map((key) => ({ file: manifest[key].file, bytes: size(key) })).sort((a, b) => b.bytes - a.bytes);
  const total = chunks.reduce((sum, chunk) => sum + chunk.bytes, 0);
  console.log(`\nthe home page adds ${chunks.length} chunks, ${kib(total)} KiB:`);
  for (const chunk of chunks.filter((c) => c.bytes >= 4096)) console.log(`  ${chunk.file} ${kib(chunk.bytes)} KiB`);
  const added = new Map();
  for (const chunk of chunks) bytesBySource(out, chunk.file, added);
  printLargest("what the home page adds", added);
} finally {
  rmSync(out, { recursive: true, force: true });
}
