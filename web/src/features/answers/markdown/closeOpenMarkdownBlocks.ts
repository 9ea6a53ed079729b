/**
 * A streaming answer is cut at arbitrary points. An open code fence would swallow the rest of the
 * answer as code and an open "$$" would swallow it as math, so while streaming both are closed in
 * the rendered copy (the stored answer is never touched).
 */

const FENCE_LINE = /^\s*(`{3,}|~{3,})/;

interface Fence {
  marker: string;
  length: number;
}

function fenceOf(line: string): Fence | null {
  const match = FENCE_LINE.exec(line);
  return match ? { marker: match[1][0], length: match[1].length } : null;
}

/** Feeds one line to the fence state; returns the new open fence (or null) and whether the line was fence markup or content. */
function stepFence(open: Fence | null, line: string): { open: Fence | null; inCode: boolean } {
  const fence = fenceOf(line);
  if (!open) return fence ? { open: fence, inCode: true } : { open: null, inCode: false };
  if (fence && fence.marker === open.marker && fence.length >= open.length) return { open: null, inCode: true };
  return { open, inCode: true };
}

function countDisplayMathMarks(line: string): number {
  let count = 0;
  let from = 0;
  for (;;) {
    const index = line.indexOf("$$", from);
    if (index < 0) return count;
    if (index === 0 || line[index - 1] !== "\\") count += 1;
    from = index + 2;
  }
}

function appendLine(text: string, line: string): string {
  return text.endsWith("\n") ? text + line : `${text}\n${line}`;
}

/** Where the text ends: inside a code fence (the fence, closing it) and whether inside display math. */
function openAtEnd(text: string): { fence: Fence | null; inMath: boolean } {
  let fence: Fence | null = null;
  let inMath = false;
  for (const line of text.split("\n")) {
    const step = stepFence(fence, line);
    fence = step.open;
    if (step.inCode) continue;
    if (countDisplayMathMarks(line) % 2 === 1) inMath = !inMath;
  }
  return { fence, inMath };
}

/**
 * The block a streamed text ends inside, not finished yet: a code fence (innermost when display
 * math is open around it too), display math, or none.
 */
export type OpenBlock = "code" | "math" | null;

/**
 * The rendered copy of a text, with the blocks it ends inside closed while it streams, and which
 * block that was. A finished text is its own copy.
 */
export function closeOpenBlocks(text: string, streaming: boolean): { text: string; open: OpenBlock } {
  if (!streaming || !text) return { text, open: null };
  const { fence, inMath } = openAtEnd(text);
  let result = fence ? appendLine(text, fence.marker.repeat(fence.length)) : text;
  if (inMath) result = appendLine(result, "$$");
  return { text: result, open: fence ? "code" : inMath ? "math" : null };
}
