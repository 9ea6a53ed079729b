// Where a streamed answer's batches spend their time, from a Chromium trace of the answer benchmark:
// every main-thread task between one batch and the next (the batch's script, the frames it caused
// and anything it left for later: timers, idle callbacks, observer callbacks) is counted to that
// batch, split into script, HTML parsing, style, layout, paint, GC and the rest. Prints the
// percentiles and the costliest batches with what their text ended in.
// Run after `npm run build:test`: node bench/answers-trace.mjs [batches] [test build folder]
// Settings: PAGE=session the whole session screen instead of the bare answer list; WORST=n costliest batches shown (12), TASKS=1 with their task trees; NAMES=1 the busiest trace slices; SERIES=1 every batch; CSS='rule' a
// style rule tried on the page; LAYERS=n the layers painted in each of the first n batches; PROFILE=n the n busiest functions of a CPU profile, INCLUSIVE=a,b
// the time spent in the named functions and what they call; CALLERS=name the call paths into a function; BYFILE=1 self time per script file; NOTRACE=1 profiles without the trace.
import { startPreview } from "../e2e/lib/harness.mjs";
import { openBenchPage, startTestService } from "../e2e/lib/answersService.mjs";
import { BATCH_MS, buildAnswer, measureInPage } from "./answersProbe.mjs";

const batches = Number(process.argv[2] ?? 120);
const answer = buildAnswer();
const preview = await startPreview(process.argv[3]);
const service = await startTestService(preview.baseUrl);
const { page, close } = await openBenchPage(preview, service, process.env.PAGE ?? "list");

const KIND = [
  [/^(V8\.GC|MinorGC|MajorGC|BlinkGC)/, "gc"],
  [/^(FunctionCall|EvaluateScript|v8\.|V8\.|TimerFire|FireAnimationFrame|RunMicrotasks|EventDispatch|FireIdleCallback|BlinkScheduler_PerformMicrotaskCheckpoint|SerializedScriptValueFactory|MessagePort)/, "script"],
  [/^(ParseHTML|HTMLDocumentParser)/, "html"],
  [/(recalcStyle|UpdateLayoutTree|rebuildLayoutTree|updateStyle|updateActiveStyle|RecalculateStyles|ParseAuthorStyleSheet)/, "style"],
  [/(Layout|InlineNode|ResizeObserver|HitTest|Intersection)/, "layout"],
  [/(Paint|CullRect|Compositing|Commit|Layerize|UpdateLayer|ScrollTree|LayerTreeHost|BeginMainFrame::commit)/, "paint"],
];
const kindOf = (name) => KIND.find(([pattern]) => pattern.test(name))?.[1] ?? "other";

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const hasFrame = (slice) => slice.name === "PaintArtifactCompositor::Update" || slice.children.some(hasFrame);

function summarise(events, samples) {
  const main = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
  const thread = events.filter((e) => main && e.pid === main.pid && e.tid === main.tid && (e.ph === "X" || e.ph === "B" || e.ph === "E"));
  // Self time of every slice, by the nesting of complete and begin/end events.
  const slices = [];
  const open = [];
  for (const e of thread.sort((a, b) => a.ts - b.ts || (b.dur ?? 0) - (a.dur ?? 0))) {
    if (e.ph === "E") {
      const slice = open.findLast((s) => s.end === undefined);
      if (slice) slice.end = e.ts;
      continue;
    }
    slices.push({ name: e.name, data: e.args?.data, start: e.ts, end: e.ph === "X" ? e.ts + (e.dur ?? 0) : undefined, children: [] });
  }
  slices.sort((a, b) => a.start - b.start || b.end - a.end);
  const stack = [];
  const roots = [];
  for (const slice of slices) {
    if (slice.end === undefined) continue;
    while (stack.length && stack.at(-1).end <= slice.start) stack.pop();
    (stack.at(-1)?.children ?? roots).push(slice);
    stack.push(slice);
  }
  const marks = events
    .filter((e) => e.name.startsWith("answer-batch-") && (e.ph === "R" || e.ph === "I" || e.ph === "i" || e.ph === "n" || e.ph === "b"))
    .map((e) => ({ n: Number(e.name.slice("answer-batch-".length)), ts: e.ts, tail: e.args?.data?.detail ?? e.args?.detail }))
    .filter((m, i, all) => all.findIndex((o) => o.n === m.n) === i)
    .sort((a, b) => a.n - b.n);
  // Batch 0 is the warm-up piece; the last is the finished answer.
  const windows = marks.slice(1, -1).map((m, i) => ({ ...m, until: marks[i + 2].ts, by: {}, total: 0, top: new Map() }));
  // A slice counts only within its parent (and the batch): slices of different kinds of event are
  // not always nested properly, and a child running past its parent would be counted twice.
  const addSelf = (slice, window, from = window.ts, until = window.until) => {
    const start = Math.max(slice.start, from);
    const end = Math.min(slice.end, until);
    if (end <= start) return;
    const childTime = slice.children.reduce((sum, c) => sum + Math.max(0, Math.min(c.end, end) - Math.max(c.start, start)), 0);
    const self = Math.max(0, end - start - childTime);
    const kind = kindOf(slice.name);
    window.by[kind] = (window.by[kind] ?? 0) + self / 1000;
    window.top.set(slice.name, (window.top.get(slice.name) ?? 0) + self / 1000);
    for (const child of slice.children) addSelf(child, window, start, end);
  };
  for (const window of windows) {
    for (const root of roots) {
      if (root.end <= window.ts || root.start >= window.until) continue;
      window.total += (Math.min(root.end, window.until) - Math.max(root.start, window.ts)) / 1000;
      if (root.start >= window.ts && hasFrame(root)) window.frames = (window.frames ?? 0) + 1;
      addSelf(root, window);
    }
  }
  const kinds = ["script", "html", "style", "layout", "paint", "gc", "other"];
  const line = (label, values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (p) => percentile(sorted, p).toFixed(1).padStart(6);
    return `  ${label.padEnd(24)} p50 ${at(50)}  p95 ${at(95)}  max ${at(100)} ms`;
  };
  console.log(`main-thread work per batch (${windows.length} batches, everything until the next batch):`);
  console.log(line("all", windows.map((w) => w.total)));
  for (const kind of kinds) console.log(line(kind, windows.map((w) => w.by[kind] ?? 0)));
  console.log(line("painted frames", windows.map((w) => w.frames ?? 0)));
  const worst = [...windows].sort((a, b) => b.total - a.total).slice(0, Number(process.env.WORST ?? 12));
  const totals = new Map();
  for (const w of windows) for (const [n, t] of w.top) totals.set(n, (totals.get(n) ?? 0) + t);
  if (process.env.NAMES) for (const [n, t] of [...totals].sort((a, b) => b[1] - a[1]).slice(0, 60)) console.log(`    ${kindOf(n).padEnd(7)} ${(t / windows.length).toFixed(2).padStart(6)} ${n}`);
  // SERIES=1: every batch in order, to see whether a part grows with the answer.
  if (process.env.SERIES) {
    for (const w of windows) console.log(`  #${String(w.n).padStart(3)} all ${w.total.toFixed(1).padStart(5)}  ${kinds.map((k) => `${k} ${(w.by[k] ?? 0).toFixed(1).padStart(4)}`).join("  ")}  …${JSON.stringify(String(w.tail ?? "").slice(-24))}`);
  }
  console.log("costliest batches:");
  for (const w of worst) {
    const parts = kinds.map((k) => `${k} ${(w.by[k] ?? 0).toFixed(1)}`).join(", ");
    const names = [...w.top].sort((a, b) => b[1] - a[1]).slice(0, 5).map(([n, t]) => `${n} ${t.toFixed(1)}`).join(", ");
    console.log(`  #${w.n} ${w.total.toFixed(1)} ms (${parts}) …${JSON.stringify(w.tail ?? "")}\n      ${names}`);
    if (process.env.TASKS) for (const root of roots) printTasks(root, w, 0);
  }
  const { script, frame } = samples.streamed;
  const probe = script.map((value, index) => value + frame[index]).sort((a, b) => a - b);
  console.log(`probe's own figure (script + next frame): p50 ${percentile(probe, 50).toFixed(1)} p95 ${percentile(probe, 95).toFixed(1)} ms`);
}

/**
 * TASKS=1: the main-thread slices of a costly batch that last over half a millisecond, as a tree, so
 * that a batch's script can be told apart (the batch's own render, a timer or observer it left
 * behind, the next frame). A script slice names where its function is.
 */
function printTasks(slice, window, depth) {
  if (slice.end <= window.ts || slice.start >= window.until || slice.end - slice.start < 500) return;
  const where = slice.data?.url ? ` ${slice.data.functionName || "(anonymous)"} ${slice.data.url.split("/").pop()}:${slice.data.lineNumber}` : "";
  console.log(`        ${"  ".repeat(depth)}${((slice.end - slice.start) / 1000).toFixed(1)} ${slice.name}${where}`);
  for (const child of slice.children) printTasks(child, window, depth + 1);
}

/**
 * LAYERS=n: the layers Chromium painted again in each of the first n batches, by where their element
 * is: the document, the benchmark's card (answer blocks are layers of their own while it streams),
 * other cards, or an element outside the cards. A layer left unchanged is not painted again, so a
 * finished block listed batch after batch is work spent on nothing.
 */
async function paintedLayers(cdp, events, shown) {
  const marks = events.filter((e) => e.name.startsWith("answer-batch-")).map((e) => e.ts).sort((a, b) => a - b);
  const paints = events.filter((e) => e.name === "Paint" && e.ph === "X" && e.args?.data?.nodeId);
  await cdp.send("DOM.getDocument", { depth: -1 });
  const owners = new Map();
  for (const id of new Set(paints.map((p) => p.args.data.nodeId))) {
    try {
      const { object } = await cdp.send("DOM.resolveNode", { backendNodeId: id });
      const { result } = await cdp.send("Runtime.callFunctionOn", {
        objectId: object.objectId,
        returnByValue: true,
        functionDeclaration: `function () {
          if (this.nodeType === Node.DOCUMENT_NODE) return "document";
          const card = this.closest("[data-testid=qa-card]");
          if (card) return card.dataset.messageId === "bench" ? "answer card" : "other cards";
          return this.dataset.testid ?? this.tagName.toLowerCase() + "." + String(this.className).split(" ")[0];
        }`,
      });
      owners.set(id, result.value);
    } catch {
      owners.set(id, "removed");
    }
  }
  const perBatch = new Map();
  for (const paint of paints) {
    const batch = marks.findLastIndex((ts) => ts <= paint.ts);
    if (batch < 1 || batch > shown) continue;
    const counts = perBatch.get(batch) ?? new Map();
    const owner = owners.get(paint.args.data.nodeId);
    counts.set(owner, (counts.get(owner) ?? 0) + 1);
    perBatch.set(batch, counts);
  }
  console.log("layers painted per batch:");
  for (const [batch, counts] of [...perBatch].sort((a, b) => a[0] - b[0])) {
    console.log(`  #${String(batch).padStart(3)} ${[...counts].map(([owner, n]) => `${owner} ${n}`).join(", ")}`);
  }
}

try {
  await page.getByTestId("bench-view").waitFor({ state: "attached" });
  // CSS=... tries a style rule on the running page (for comparing layouts of the same build).
  if (process.env.CSS) await page.addStyleTag({ content: process.env.CSS });
  // Each batch leaves a mark in the trace where it starts.
  await page.evaluate(() => {
    const set = window.__answersBench;
    let n = 0;
    window.__answersBench = (content, streaming) => {
      performance.mark(`answer-batch-${n++}`, { detail: content.slice(-40) });
      set(content, streaming);
    };
  });
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on("Tracing.dataCollected", ({ value }) => events.push(...value));
  const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  if (!process.env.NOTRACE) await cdp.send("Tracing.start", {
    transferMode: "ReportEvents",
    traceConfig: {
      includedCategories: [
        "toplevel", "devtools.timeline", "disabled-by-default-devtools.timeline", "blink.user_timing", "v8", "blink", "cc",
        // Names the element of each painted layer (it slows painting down: figures are not comparable).
        ...(process.env.LAYERS ? ["disabled-by-default-devtools.timeline.invalidationTracking"] : []),
      ],
    },
  });
  if (process.env.PROFILE) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
    await cdp.send("Profiler.start");
  }
  const samples = await page.evaluate(measureInPage, { text: answer, count: batches, gap: BATCH_MS });
  if (process.env.PROFILE) {
    // Self time of the busiest functions over the whole stream, per batch.
    const { profile } = await cdp.send("Profiler.stop");
    const self = new Map();
    const byId = new Map(profile.nodes.map((node) => [node.id, node]));
    const gaps = profile.timeDeltas;
    profile.samples.forEach((id, index) => {
      const { functionName, url, lineNumber } = byId.get(id).callFrame;
      const key = `${functionName || "(anonymous)"} ${url.split("/").pop()}:${lineNumber + 1}`;
      self.set(key, (self.get(key) ?? 0) + (gaps[index + 1] ?? 0) / 1000);
    });
    for (const [key, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, Number(process.env.PROFILE))) {
      console.log(`  ${(ms / batches).toFixed(2).padStart(6)} ms/batch  ${key}`);
    }
    // Inclusive time of the functions named in INCLUSIVE (comma separated).
    const parent = new Map();
    for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
    const wanted = (process.env.INCLUSIVE ?? "").split(",").filter(Boolean);
    const inclusive = new Map();
    profile.samples.forEach((id, index) => {
      const seen = new Set();
      for (let at = id; at !== undefined; at = parent.get(at)) {
        const name = byId.get(at).callFrame.functionName;
        if (wanted.includes(name) && !seen.has(name)) {
          seen.add(name);
          inclusive.set(name, (inclusive.get(name) ?? 0) + (gaps[index + 1] ?? 0) / 1000);
        }
      }
    });
    // BYFILE=1: self time per script file, per batch.
    if (process.env.BYFILE) {
      const files = new Map();
      profile.samples.forEach((id, index) => {
        const { url, functionName } = byId.get(id).callFrame;
        const key = url ? url.split("/").pop() : functionName;
        files.set(key, (files.get(key) ?? 0) + (gaps[index + 1] ?? 0) / 1000);
      });
      for (const [file, ms] of [...files].sort((a, b) => b[1] - a[1]).slice(0, 14)) console.log(`  ${(ms / batches).toFixed(2).padStart(6)} ms/batch  ${file}`);
    }
    // CALLERS=name: the call paths that lead to the named function, with their time per batch.
    if (process.env.CALLERS) {
      const paths = new Map();
      profile.samples.forEach((id, index) => {
        if (byId.get(id).callFrame.functionName !== process.env.CALLERS) return;
        const path = [];
        for (let at = parent.get(id); at !== undefined && path.length < 8; at = parent.get(at)) {
          const { functionName, url, lineNumber } = byId.get(at).callFrame;
          if (functionName === "(root)") break;
          path.push(`${functionName || "(anonymous)"}@${url.split("/").pop()}:${lineNumber + 1}`);
        }
        const key = path.join(" < ");
        paths.set(key, (paths.get(key) ?? 0) + (gaps[index + 1] ?? 0) / 1000);
      });
      for (const [path, ms] of [...paths].sort((a, b) => b[1] - a[1]).slice(0, 8)) {
        console.log(`  ${(ms / batches).toFixed(2).padStart(6)} ms/batch  ${path}`);
      }
    }
    for (const name of wanted) console.log(`  inclusive ${((inclusive.get(name) ?? 0) / batches).toFixed(2).padStart(6)} ms/batch  ${name}`);
  }
  if (process.env.NOTRACE) {
    const { script, frame } = samples.streamed;
    const probe = script.map((value, index) => value + frame[index]).sort((a, b) => a - b);
    console.log(`probe's own figure (script + next frame): p50 ${percentile(probe, 50).toFixed(1)} p95 ${percentile(probe, 95).toFixed(1)} ms`);
  } else {
    await cdp.send("Tracing.end");
    await complete;
    summarise(events, samples);
    if (process.env.LAYERS) await paintedLayers(cdp, events, Number(process.env.LAYERS));
  }

} finally {
  await close();
  await service.stop();
  await preview.stop();
}
