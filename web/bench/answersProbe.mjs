// The streamed answer of the answer re-render benchmarks and the in-page measurement they share
// (Chromium: bench/answers-render.mjs; the host's WebKitGTK: native/bench/answers_render_bench.mjs).

export const BATCH_MS = 80;
const TARGET_BYTES = 10 * 1024;

/** About 10 KB of markdown: steps with inline and display formulas, code blocks and small tables. */
export function buildAnswer() {
  const sections = [];
  for (let i = 0; sections.join("\n\n").length < TARGET_BYTES; i++) {
    sections.push(
      [
        `### Step ${i + 1}`,
        `We keep a running **total** and add each \`item\`; the cost is $O(n)$ and the sum is $\\sum_{k=1}^{n} k$.`,
        "```ts",
        `export function step${i}(items: number[]): number {`,
        "  let total = 0;",
        "  for (const item of items) total += item * 2; // doubled",
        "  return total;",
        "}",
        "```",
        "$$",
        `S_${i} = \\frac{n(n+1)}{2} + \\int_0^1 x^${i % 5} \\, dx`,
        "$$",
        "| case | time |",
        "| --- | --- |",
        `| loop ${i} | $O(n)$ |`,
      ].join("\n"),
    );
  }
  return sections.join("\n\n").slice(0, TARGET_BYTES);
}

/**
 * The live interview of the session-screen page (`/__answers?record=…&bench=session`): answered
 * questions before the benchmark's, so the statistics strip and the outline have entries.
 */
export function sessionBenchRecord(userId) {
  const t0 = Math.floor(Date.now() / 1000) - 600;
  const items = Array.from({ length: 8 }, (_, i) => ({
    question: `Question ${i + 1}: how would you design part ${i + 1} of a payment service?`,
    answer: `Keep **part ${i + 1}** small: one table, one queue, and \`retry\` with backoff.`,
    create_time: t0 + i * 40,
    role: "interviewer",
  }));
  return { user_id: userId, status: 1, company: "Acme", position: "Backend engineer", start_time: t0, items };
}

/**
 * Runs in the page (its source is sent to the browser): feeds the answer to the benchmark's card in
 * the answers list in `count` growing batches, each `gap` ms after the last showed, then once whole
 * and finished. Each batch costs the work from the new text to the painted frame that shows it:
 * the script part (state change to DOM commit) plus the frame part (the next frame's style, layout
 * and paint). The wait for that frame between the two is idle time and is not counted.
 */
export async function measureInPage({ text, count, gap }) {
  const view = document.querySelector('[data-testid="bench-view"]');
  // The benchmark's card; on the session screen the stored answers are rendered already.
  const card = () => view.querySelector('[data-message-id="bench"]');
  // The list holds the card; changes elsewhere (the session clock) must not end a batch early.
  const list = () => view.querySelector('[data-testid="message-list"]') ?? view;
  // Resolves with the time of the DOM commit, or with null when nothing changed within 2 s.
  const committed = () =>
    new Promise((resolve) => {
      const timer = setTimeout(() => {
        observer.disconnect();
        resolve(null);
      }, 2000);
      const observer = new MutationObserver(() => {
        clearTimeout(timer);
        observer.disconnect();
        resolve(performance.now());
      });
      observer.observe(list(), { childList: true, subtree: true, characterData: true, attributes: true });
    });
  // The next frame's rendering, from its animation-frame callbacks to the first task after it: a
  // task posted during the callbacks runs only once style, layout and paint of that frame are done.
  const frameWork = () =>
    new Promise((resolve) =>
      requestAnimationFrame(() => {
        const start = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          channel.port1.close();
          resolve(performance.now() - start);
        };
        channel.port2.postMessage(null);
      }),
    );
  const script = [];
  const frame = [];
  const run = async (content, streaming) => {
    const done = committed();
    const start = performance.now();
    window.__answersBench(content, streaming);
    const end = await done;
    if (end !== null) {
      script.push(end - start);
      frame.push(await frameWork());
    }
    // The next batch comes a full interval after this one showed: sooner, the renderer's own
    // 80 ms throttle would hold it back by a few idle milliseconds, counted as if they were work.
    const rest = (end ?? start) + gap - performance.now();
    if (rest > 0) await new Promise((resolve) => setTimeout(resolve, rest));
  };
  // The renderer loads with the first answer shown; the benchmark starts once it is in place.
  window.__answersBench("…", true);
  for (let waited = 0; !card()?.querySelector('[data-testid="markdown-content"]'); waited += 20) {
    if (waited > 20000) throw new Error("the answer renderer did not load");
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  // A page that warms its renderer up does so long before a question is answered: the stream
  // starts once that is over (its cost is reported apart).
  for (let waited = 0; waited < 3000 && !performance.getEntriesByName("answer-renderer-warm-up").length; waited += 20) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  await new Promise((resolve) => setTimeout(resolve, gap));
  const streamStart = performance.now();
  for (let i = 1; i <= count; i++) await run(text.slice(0, Math.ceil((text.length * i) / count)), true);
  const streamed = { script: script.splice(0), frame: frame.splice(0) };
  await run(text, false);
  // The renderer's warm-up (when the page has one): its main-thread time, counted apart.
  const warmUp = performance.getEntriesByName("answer-renderer-warm-up")[0];
  return {
    warmUp: warmUp ? { ...warmUp.detail, overlapped: warmUp.startTime > streamStart } : null,
    streamed,
    final: script.length ? script[0] + frame[0] : undefined,
    katex: view.querySelectorAll(".katex").length,
    code: view.querySelectorAll("pre code").length,
    highlighted: view.querySelectorAll("pre code.hljs").length,
  };
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

export function report(label, answer, samples) {
  const { script, frame } = samples.streamed;
  const total = script.map((value, index) => value + frame[index]);
  const line = (name, values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (p) => percentile(sorted, p).toFixed(1).padStart(6);
    return `  ${name.padEnd(32)} p50 ${at(50)} ms   p95 ${at(95)} ms   max ${at(100)} ms`;
  };
  console.log(`${label}: answer ${answer.length} characters, ${samples.code} code blocks (${samples.highlighted} highlighted), ${samples.katex} formulas rendered`);
  console.log(`re-render per batch while streaming (${total.length} batches every ${BATCH_MS} ms):`);
  console.log(line("new text to painted frame", total));
  console.log(line("  script (state to DOM commit)", script));
  console.log(line("  frame (style, layout, paint)", frame));
  if (samples.warmUp) {
    const { mainThreadMs, stepsMs, wallMs, overlapped } = samples.warmUp;
    const when = overlapped ? "still running when the answer began: part of it is in the batches" : "done before the answer began";
    console.log(`renderer warm-up at mount: ${mainThreadMs.toFixed(1)} ms main thread in ${stepsMs.length} idle steps (${stepsMs.map((ms) => ms.toFixed(1)).join(", ")}) over ${wallMs.toFixed(0)} ms (${when})`);
  }
  console.log(`final (not streaming) render: ${samples.final === undefined ? "no change" : samples.final.toFixed(1) + " ms"}`);
}
