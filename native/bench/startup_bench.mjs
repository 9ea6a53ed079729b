#!/usr/bin/env node
// Start-up benchmark for the desktop host: time from spawn to the page's load event, and the
// memory (PSS) of the host and the web engine processes it started once the page is up.
// Run under a display, e.g.: xvfb-run -a dbus-run-session -- node native/bench/startup_bench.mjs [runs]
import { readFileSync, readdirSync } from "node:fs";
import { launch, privateHome } from "../e2e/lib/desktop.mjs";
import { waitFor, sleep } from "../e2e/lib/webdriver.mjs";

const runs = Number(process.argv[2] ?? 10);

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

const times = [];
const memory = [];
for (let i = 0; i < runs; i++) {
  const home = privateHome();
  const started = process.hrtime.bigint();
  const copy = launch(home.env);
  await waitFor(() => copy.log.text.includes("page-ready"), { timeout: 30000, interval: 5, message: "page-ready" });
  times.push(Number(process.hrtime.bigint() - started) / 1e6);
  await sleep(1500); // let the page settle before measuring memory
  const tree = processTree(copy.child.pid);
  const byName = {};
  for (const pid of tree) byName[comm(pid)] = (byName[comm(pid)] ?? 0) + pssKiB(pid);
  memory.push(byName);
  copy.child.kill("SIGTERM");
  await copy.exited;
  home.cleanup();
}

const sorted = [...times].sort((a, b) => a - b);
const pct = (p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
console.log(`start to page ready over ${runs} cold launches (fresh data dirs): p50 ${pct(50).toFixed(0)} ms, p95 ${pct(95).toFixed(0)} ms, min ${sorted[0].toFixed(0)} ms`);
const last = memory.at(-1);
const total = Object.values(last).reduce((a, b) => a + b, 0);
console.log(`PSS after load: ${(total / 1024).toFixed(1)} MiB in all`);
for (const [name, kib] of Object.entries(last).sort((a, b) => b[1] - a[1])) {
  if (kib > 0) console.log(`  ${name.padEnd(22)} ${(kib / 1024).toFixed(1)} MiB`);
}
