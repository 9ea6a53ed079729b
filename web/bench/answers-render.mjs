// Re-render cost of a streaming answer in Chromium: a 10 KB markdown answer with code blocks and
// formulas arrives in 80 ms batches; each batch is timed from the state change to the DOM commit.
// Prints p50/p95 in milliseconds. Run after `npm run build:test`: node bench/answers-render.mjs [batches]
import { startPreview } from "../e2e/lib/harness.mjs";
import { openAnswersPage, startTestService } from "../e2e/lib/answersService.mjs";

const BATCH_MS = 80;
const TARGET_BYTES = 10 * 1024;

function buildAnswer() {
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

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const batches = Number(process.argv[2] ?? 60);
const answer = buildAnswer();
const preview = await startPreview();
const service = await startTestService(preview.baseUrl);
const { page, close } = await openAnswersPage(preview, service, { query: "&bench=1" });
try {
  await page.getByTestId("bench-view").waitFor({ state: "attached" });
  const samples = await page.evaluate(
    async ({ text, count, gap }) => {
      const view = document.querySelector('[data-testid="bench-view"]');
      // Resolves at the first DOM change after the update, or with null when nothing changed within 2 s.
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
      return { streamed, final: times[0], katex: view.querySelectorAll(".katex").length, code: view.querySelectorAll("pre code").length };
    },
    { text: answer, count: batches, gap: BATCH_MS },
  );
  const sorted = [...samples.streamed].sort((a, b) => a - b);
  console.log(`answer: ${answer.length} characters, ${samples.code} code blocks, ${samples.katex} formulas rendered`);
  console.log(`re-renders while streaming (${sorted.length} batches every ${BATCH_MS} ms):`);
  console.log(`  p50 ${percentile(sorted, 50).toFixed(1)} ms   p95 ${percentile(sorted, 95).toFixed(1)} ms   max ${sorted.at(-1).toFixed(1)} ms`);
  console.log(`final (not streaming) render: ${samples.final === undefined ? "no change" : samples.final.toFixed(1) + " ms"}`);
} finally {
  await close();
  await service.stop();
  await preview.stop();
}
