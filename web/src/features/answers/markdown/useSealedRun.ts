import { useLayoutEffect, type RefObject } from "react";

/** Set on a finished run of a streamed answer: the browser skips its rendering while it is off screen. */
const SEALED_RUN_CLASS = "markdown-run-sealed";

// Blocks contained on their own (globals.css): no margin of a child collapses through them, so
// their own margins are all the space they keep from their neighbours.
const CONTAINED = new Set(["P", "DIV", "PRE", "H1", "H2", "H3", "H4", "H5", "H6", "HR"]);

/** Runs `callback` when the page is idle; returns what cancels it. */
function whenIdle(callback: () => void): () => void {
  if (typeof requestIdleCallback === "function") {
    const handle = requestIdleCallback(callback, { timeout: 1000 });
    return () => cancelIdleCallback(handle);
  }
  const timer = setTimeout(callback, 50);
  return () => clearTimeout(timer);
}

function unseal(run: HTMLElement): void {
  run.classList.remove(SEALED_RUN_CLASS);
  run.style.removeProperty("margin-top");
  run.style.removeProperty("margin-bottom");
  run.style.removeProperty("contain-intrinsic-block-size");
}

/**
 * A long answer costs every frame of its stream a share of its whole length, though only its end
 * changes. Once a run of its pieces is finished, and has been laid out, the run is sealed: the
 * browser skips laying out and painting it while it is off screen (content-visibility), keeping the
 * height it had.
 *
 * A skipping box keeps its children's margins inside it, where they used to collapse with the
 * neighbouring runs' through the plain box. The sealed run takes its first and last child's margins
 * as its own, and they drop theirs (globals.css), so that the answer is spaced exactly as before.
 * Runs that start or end with a block whose children's margins collapse through it (lists, quotes)
 * stay as they are. A run is sealed only once it has been laid out, so the height it keeps is its
 * own, not a guess; when the window changes width it is laid out again and then sealed anew.
 */
export function useSealedRun(box: RefObject<HTMLDivElement | null>, sealed: boolean, content: unknown): void {
  useLayoutEffect(() => {
    const run = box.current;
    if (!run || !sealed || typeof ResizeObserver !== "function") return;
    const first = run.firstElementChild;
    const last = run.lastElementChild;
    if (!first || !last || !CONTAINED.has(first.tagName) || !CONTAINED.has(last.tagName)) return;
    let width = -1;
    let pending: (() => void) | null = null;
    // Each report comes after layout, so the sizes are read without forcing one.
    const observer = new ResizeObserver(([entry]) => {
      const size = entry?.borderBoxSize?.[0];
      const inline = size?.inlineSize ?? run.clientWidth;
      if (run.classList.contains(SEALED_RUN_CLASS)) {
        // A sealed run keeps the height it had; only a new width (the window resized) is news.
        if (inline === width) return;
        // Laid out again at the new width, it is sealed anew; observing afresh reports its size
        // even when that comes out the same.
        unseal(run);
        observer.unobserve(run);
        observer.observe(run);
        return;
      }
      width = inline;
      const height = size?.blockSize ?? run.getBoundingClientRect().height;
      pending?.();
      // Sealing lays the run out once more: in a quiet moment, not in the frame of the batch that
      // finished it.
      pending = whenIdle(() => {
        pending = null;
        run.style.marginTop = getComputedStyle(first).marginTop;
        run.style.marginBottom = getComputedStyle(last).marginBottom;
        run.style.setProperty("contain-intrinsic-block-size", `auto ${height}px`);
        run.classList.add(SEALED_RUN_CLASS);
      });
    });
    observer.observe(run);
    return () => {
      observer.disconnect();
      pending?.();
      unseal(run);
    };
  }, [box, sealed, content]);
}
