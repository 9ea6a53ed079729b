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
 * Runs in the page (its source is sent to the browser): feeds the answer to the benchmark view in
 * `count` growing batches `gap` ms apart, then once whole and finished. Each batch is timed from
 * the state change to the DOM commit plus the style and layout it causes.
 */
export async function measureInPage({ text, count, gap }) {
  const view = document.querySelector('[data-testid="bench-view"]');
  // Resolves once the DOM changed and has been laid out, or with null when nothing changed within 2 s.
  const committed = () =>
    new Promise((resolve) => {
      const timer = setTimeout(() => {
        observer.disconnect();
        resolve(null);
      }, 2000);
      const observer = new MutationObserver(() => {
        clearTimeout(timer);
        observer.disconnect();
        void view.getBoundingClientRect().height; // style and layout, now rather than at the next frame
        resolve(performance.now());
      });
      observer.observe(view, { childList: true, subtree: true, characterData: true, attributes: true });
    });
  const times = [];
  const run = async (content, streaming) => {
    const done = committed();
    const start = performance.now();
    window.__answersBench(content, streaming);
    const end = await done;
    if (end !== null) times.push(end - start);
    await new Promise((resolve) => setTimeout(resolve, gap));
  };
  for (let i = 1; i <= count; i++) await run(text.slice(0, Math.ceil((text.length * i) / count)), true);
  const streamed = times.splice(0);
  await run(text, false);
  return {
    streamed,
    final: times[0],
    katex: view.querySelectorAll(".katex").length,
    code: view.querySelectorAll("pre code").length,
    highlighted: view.querySelectorAll("pre code.hljs").length,
  };
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

export function report(label, answer, samples) {
  const sorted = [...samples.streamed].sort((a, b) => a - b);
  console.log(`${label}: answer ${answer.length} characters, ${samples.code} code blocks (${samples.highlighted} highlighted), ${samples.katex} formulas rendered`);
  console.log(`re-render per batch while streaming (${sorted.length} batches every ${BATCH_MS} ms, commit + style + layout):`);
  console.log(`  p50 ${percentile(sorted, 50).toFixed(1)} ms   p95 ${percentile(sorted, 95).toFixed(1)} ms   max ${sorted.at(-1).toFixed(1)} ms`);
  console.log(`final (not streaming) render: ${samples.final === undefined ? "no change" : samples.final.toFixed(1) + " ms"}`);
}
