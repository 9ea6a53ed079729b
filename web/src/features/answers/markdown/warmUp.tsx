/**
 * The first answer shown on a page pays for more than its own text: KaTeX's and the highlighter's
 * first runs (their code compiled, a language's grammar built), the math fonts fetched and decoded,
 * the first layout of code and formulas. Met while an answer streams, that lands in one batch and
 * makes it several frames long. Done once ahead, in idle time after the page's first frame, it
 * costs the same work where nobody waits for it.
 *
 * The time the warm-up spends on the main thread is left in a performance mark, so that whoever
 * measures the answers can count it.
 */
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { MarkdownContent } from "./MarkdownContent";

export const WARM_UP_MARK = "answer-renderer-warm-up";

// Inline and display formulas (the math fonts: main, italic, the large operators), a table and
// code in the languages answers use most.
const CODE_SAMPLES: [string, string][] = [
  ["ts", "export function f(items: number[]): number {\n  return items.length; // n\n}"],
  ["python", "def f(items):\n    return len(items)  # n"],
  ["java", "public int f(int[] items) { return items.length; }"],
  ["cpp", "int f(const std::vector<int>& items) { return items.size(); }"],
];
// One piece per idle step, each rendered as the next block of a streaming answer, so that no step
// is a long task.
const PIECES = [
  "A **total** of each `item`, in [order](#a).",
  "$O(n)$",
  "The sum $\\sum_{k=1}^{n} k$.",
  "$$\nS = \\frac{n(n+1)}{2} + \\int_0^1 x^2 \\, dx\n$$",
  "| case | time |\n| --- | --- |\n| a | $O(1)$ |",
  ...CODE_SAMPLES.map(([language, code]) => "```" + language + "\n" + code + "\n```"),
];

type IdleScheduler = (callback: () => void) => void;

// After the next frame, then when the page is idle (a timer where idle callbacks are missing).
const whenIdle: IdleScheduler = (callback) =>
  requestAnimationFrame(() => {
    if (typeof requestIdleCallback === "function") requestIdleCallback(callback, { timeout: 1000 });
    else setTimeout(callback, 0);
  });

let started: Promise<number> | null = null;

/** Runs the warm-up once per page; resolves with the main-thread milliseconds it took. */
export function warmUpMarkdownRenderer(schedule: IdleScheduler = whenIdle): Promise<number> {
  started ??= run(schedule);
  return started;
}

function step<T>(schedule: IdleScheduler, work: () => T): Promise<[T, number]> {
  return new Promise((resolve, reject) =>
    schedule(() => {
      const start = performance.now();
      try {
        const result = work();
        resolve([result, performance.now() - start]);
      } catch (error) {
        reject(error);
      }
    }),
  );
}

async function run(schedule: IdleScheduler): Promise<number> {
  const begin = performance.now();
  const steps: number[] = [];
  const timed = async <T,>(work: () => T): Promise<T> => {
    const [result, ms] = await step(schedule, work);
    steps.push(ms);
    return result;
  };
  // Off screen and out of the reading order.
  const [element, root] = await timed(() => {
    const host = document.createElement("div");
    host.setAttribute("aria-hidden", "true");
    host.style.cssText = "position:fixed;left:-10000px;top:0;width:640px;visibility:hidden;pointer-events:none;contain:strict";
    document.body.appendChild(host);
    return [host, createRoot(host)] as const;
  });
  try {
    for (let count = 1; count <= PIECES.length; count++) {
      await timed(() => {
        const content = PIECES.slice(0, count).join("\n\n");
        // Not marked as streaming, whose throttle would hold most pieces back past their step.
        flushSync(() => root.render(<MarkdownContent content={content} fitWidth />));
        // Style and layout now: this is what asks for the fonts.
        element.getBoundingClientRect();
      });
    }
    if (document.fonts?.ready) await document.fonts.ready;
    // Laid out again with the fonts in: their first shaping happens here, not in an answer.
    await timed(() => element.getBoundingClientRect());
  } finally {
    await timed(() => {
      root.unmount();
      element.remove();
    });
  }
  const spent = steps.reduce((sum, ms) => sum + ms, 0);
  performance.mark(WARM_UP_MARK, {
    detail: { mainThreadMs: spent, stepsMs: steps, wallMs: performance.now() - begin },
  });
  return spent;
}
