#!/usr/bin/env node
// Start-up benchmark: the host against a bare web view (bench/bare_webview.cpp: a window, a web
// view, a page served from memory on a custom scheme, sandbox on), launched in turns in the same
// run. For each launch: time from spawn to load-finished, to the first frame painted with the
// program's content, and the PSS of the program and every process it started, once the page has
// settled. Two frames count, both from the same launch: the first content frame (the home heading,
// whether the page's prerendered first screen or React painted it; the bare page carries the same
// marker) and the interactive frame (the heading React rendered; the bare page's is its only one).
// BREVANTO_BASELINE_BINARY adds another host build (say main's) to the same rounds.
// Run under the desktop test display (keyring included), serialised with the other desktop tests:
//   flock /tmp/brevanto-8002.lock native/e2e/run.sh --program ../bench/startup_bench.mjs [rounds]
import { readFileSync, readdirSync } from "node:fs";
import { resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { spawn } from "node:child_process";
import { BINARY, privateHome } from "../e2e/lib/desktop.mjs";
import { waitFor, sleep } from "../e2e/lib/webdriver.mjs";

const rounds = Number(process.argv[2] ?? 20);
const here = dirname(fileURLToPath(import.meta.url));
const BARE = process.env.BREVANTO_BARE_BINARY ?? resolve(here, "../build/brevanto_bare_webview");
const BASELINE = process.env.BREVANTO_BASELINE_BINARY;
const FIRST_CONTENT = '[data-shell-heading], [data-testid="home-heading"]';
const INTERACTIVE = '[data-testid="home-heading"]';

function children() {
  const map = new Map();
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!map.has(ppid)) map.set(ppid, []);
      map.get(ppid).push(Number(pid));
    } catch {}
  }
  return map;
}

function processTree(root) {
  const map = children();
  const out = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    out.push(pid);
    stack.push(...(map.get(pid) ?? []));
  }
  return out;
}

function pssKiB(pid) {
  try {
    const m = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m);
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

function comm(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "?";
  }
}

const epoch = (log, label) => Number(new RegExp(`${label} ([\\d.]+)`).exec(log)[1]);

/** `interactive`: whether to wait for the second frame too (an older build may not report it). */
async function measure(binary, interactive = true) {
  const home = privateHome();
  const env = {
    ...home.env,
    BREVANTO_REPORT_READY: "1",
    BREVANTO_REPORT_FIRST_CONTENT: FIRST_CONTENT,
    BREVANTO_REPORT_INTERACTIVE: INTERACTIVE,
  };
  const spawnedAt = Date.now();
  const child = spawn(binary, [], { env, stdio: ["ignore", "ignore", "pipe"] });
  const copy = { child, log: { text: "" }, exited: new Promise((r) => child.once("exit", r)) };
  child.stderr.on("data", (d) => (copy.log.text += d));
  try {
    const reports = [[/first-content-epoch/, "first content"], [/page-ready/, "load"]];
    if (interactive) reports.push([/interactive-epoch/, "interactive frame"]);
    for (const [pattern, what] of reports) {
      await waitFor(() => pattern.test(copy.log.text), { timeout: 30000, interval: 5, message: `${what} of ${binary}` });
    }
    const ready = epoch(copy.log.text, "page-ready .*epoch") - spawnedAt;
    const firstContent = epoch(copy.log.text, "first-content-epoch") - spawnedAt;
    const painted = interactive ? epoch(copy.log.text, "interactive-epoch") - spawnedAt : undefined;
    await sleep(1500); // let the page settle before measuring memory
    const byName = {};
    for (const pid of processTree(copy.child.pid)) byName[comm(pid)] = (byName[comm(pid)] ?? 0) + pssKiB(pid);
    return { ready, firstContent, interactive: painted, pss: Object.values(byName).reduce((a, b) => a + b, 0), byName };
  } finally {
    copy.child.kill("SIGTERM");
    await copy.exited;
    home.cleanup();
  }
}

const pick = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const launches = [
  { name: "host", binary: BINARY },
  { name: "bare", binary: BARE },
  ...(BASELINE ? [{ name: "baseline", binary: BASELINE, interactive: false }] : []),
];
const results = Object.fromEntries(launches.map(({ name }) => [name, []]));
for (let round = 0; round < rounds; round++) {
  // Rotate who goes first, so no one always starts on a warmer machine.
  const order = launches.map((_, i) => launches[(i + round) % launches.length]);
  for (const { name, binary, interactive } of order) results[name].push(await measure(binary, interactive));
  const last = (name) => `${name} ${results[name].at(-1).firstContent.toFixed(0)} ms`;
  process.stderr.write(`round ${round + 1}/${rounds}: ${launches.map(({ name }) => last(name)).join(", ")} to its frame\n`);
}

const values = (name, key, scale) => results[name].map((r) => r[key] * scale);
const row = (label, [who, key], [against, againstKey], unit, scale = 1) => {
  const h = values(who, key, scale);
  const b = values(against, againstKey, scale);
  const cells = [pick(h, 0.5), pick(h, 0.95), pick(b, 0.5), pick(b, 0.95)].map((v) => v.toFixed(1).padStart(10));
  const ratios = [pick(h, 0.5) / pick(b, 0.5), pick(h, 0.95) / pick(b, 0.95)].map((v) => `${v.toFixed(2)}x`.padStart(7));
  console.log(`${label.padEnd(22)}${cells.join("")}${ratios.join("")}   ${unit}`);
};
const header = (who) =>
  console.log(`${"".padEnd(22)}${[`${who} p50`, `${who} p95`, "bare p50", "bare p95"].map((s) => s.padStart(10)).join("")}${["p50", "p95"].map((s) => s.padStart(7)).join("")}`);
console.log(`${rounds} interleaved rounds (fresh data folders each launch)`);
header("host");
row("load finished", ["host", "ready"], ["bare", "ready"], "ms");
row("first content frame", ["host", "firstContent"], ["bare", "firstContent"], "ms");
row("interactive frame", ["host", "interactive"], ["bare", "interactive"], "ms");
row("PSS", ["host", "pss"], ["bare", "pss"], "MiB", 1 / 1024);
if (BASELINE) {
  console.log(`baseline: ${BASELINE}`);
  header("base");
  row("load finished", ["baseline", "ready"], ["bare", "ready"], "ms");
  row("first content frame", ["baseline", "firstContent"], ["bare", "firstContent"], "ms");
  row("PSS", ["baseline", "pss"], ["bare", "pss"], "MiB", 1 / 1024);
}
for (const who of ["host", "bare"]) {
  const last = results[who].at(-1).byName;
  console.log(`${who} PSS by process (last round):`);
  for (const [name, kib] of Object.entries(last).sort((a, b) => b[1] - a[1])) {
    if (kib > 0) console.log(`  ${name.padEnd(22)} ${(kib / 1024).toFixed(1)} MiB`);
  }
}
