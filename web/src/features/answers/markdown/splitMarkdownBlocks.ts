/**
 * Cuts markdown into top-level pieces that render exactly as the whole document does, so that a
 * streamed answer only re-renders its last, still-growing piece. A cut is only made at a blank line
 * that no construct can continue across; whenever that is in doubt the pieces stay together, and
 * documents whose parts refer to each other are not cut at all (null).
 */

// Link and footnote definitions are document-wide, and HTML blocks may run across blank lines.
const UNSPLITTABLE = /\]:|^ {0,3}</m;
// Fences and display math are followed only where they start at the margin; inside lists, quotes or
// indented code they belong to containers this scan does not follow, so such documents stay whole.
const NESTED_FENCE = /^(?:[ \t]+|(?:[>*+-]|\d{1,9}[.)])[ \t]*)(?:[ \t>*+-]|\d{1,9}[.)])*(?:`{3}|~{3}|\$\$)/m;
// Openings as the parser takes them: a backtick fence's info and display math's meta exclude their marker.
const FENCE_OPEN = /^(?:(`{3,})[^`]*|(~{3,}).*)$/;
const MATH_OPEN = /^(\${2,})[^$]*$/;
const BLANK = /^[ \t]*$/;
// After a blank line an indented line or a new list item may still belong to the block before.
const CONTINUES = /^([ \t]|[-+*]([ \t]|$)|\d{1,9}[.)]([ \t]|$))/;

/**
 * Where a top-level piece starts, with what the scan knew there: resuming from it gives the same
 * pieces as scanning from the top, as long as the text before it and its first line are unchanged
 * (that line decided the cut before it).
 */
interface PieceStart {
  offset: number;
  /** Where the piece's first line ends; it counts as settled only when a newline follows. */
  lineEnd: number;
  /** Pieces before this one. */
  before: number;
  afterBlank: boolean;
  afterClose: boolean;
}

const TOP: PieceStart = { offset: 0, lineEnd: 0, before: 0, afterBlank: false, afterClose: false };

interface Split {
  blocks: string[];
  starts: PieceStart[];
}

export function splitMarkdownBlocks(text: string): string[] | null {
  return splitFrom(text, TOP, { blocks: [], starts: [] })?.blocks ?? null;
}

/**
 * A splitter for a text that grows (a streamed answer): it keeps the pieces of the settled part
 * and scans again only from the start of the last piece whose first line is complete and unchanged.
 * Each result is exactly what splitMarkdownBlocks gives for the same text.
 */
export function createBlockSplitter(): (text: string) => string[] | null {
  let last: { text: string; split: Split } | null = null;
  return (text) => {
    let from = TOP;
    if (last) {
      const { starts } = last.split;
      for (let i = starts.length - 1; i >= 0; i--) {
        const start = starts[i];
        if (start.lineEnd < last.text.length && text.startsWith(last.text.slice(0, start.lineEnd + 1))) {
          from = start;
          break;
        }
      }
    }
    const kept: Split = last && from !== TOP
      ? { blocks: last.split.blocks.slice(0, from.before), starts: last.split.starts.slice(0, last.split.starts.indexOf(from)) }
      : { blocks: [], starts: [] };
    const split = splitFrom(text, from, kept);
    last = split ? { text, split } : null;
    return split ? split.blocks.slice() : null;
  };
}

/** Scans `text` from `from` on, adding to the pieces and starts found before it. */
function splitFrom(text: string, from: PieceStart, split: Split): Split | null {
  // Both checks look within single lines, so the part before `from` (checked already) can be left out.
  const rest = from.offset === 0 ? text : text.slice(from.offset);
  if (UNSPLITTABLE.test(rest) || NESTED_FENCE.test(rest)) return null;

  const { blocks, starts } = split;
  let current: string[] = [];
  let fence: { marker: string; length: number } | null = null;
  let math: { length: number } | null = null;
  let afterBlank = from.afterBlank;
  // A closed fence or display math ends its block whatever follows, and a fence opening ends the
  // block before it: cutting there keeps a code block and its neighbours apart while they stream.
  let afterClose = from.afterClose;

  for (let offset = from.offset; ; ) {
    const newline = text.indexOf("\n", offset);
    const lineEnd = newline === -1 ? text.length : newline;
    const line = text.slice(offset, lineEnd);
    const blank = BLANK.test(line);
    const opensFence = !fence && !math && FENCE_OPEN.test(line);
    const cut = afterClose || opensFence || (afterBlank && !blank && !CONTINUES.test(line));
    if (offset === from.offset) starts.push({ offset, lineEnd, before: blocks.length, afterBlank, afterClose });
    else if (!fence && !math && cut && current.length > 0) {
      blocks.push(trimBlankEnd(current));
      current = [];
      starts.push({ offset, lineEnd, before: blocks.length, afterBlank, afterClose });
    }
    afterClose = false;
    if (current.length > 0 || !blank) current.push(line);

    if (fence) {
      if (closes(line, fence.marker, fence.length)) [fence, afterClose] = [null, true];
    } else if (math) {
      if (closes(line, "$", math.length)) [math, afterClose] = [null, true];
    } else {
      const open = FENCE_OPEN.exec(line);
      const mathOpen = MATH_OPEN.exec(line);
      const sequence = open?.[1] ?? open?.[2];
      if (sequence) fence = { marker: sequence[0], length: sequence.length };
      else if (mathOpen) math = { length: mathOpen[1].length };
    }
    afterBlank = blank;
    if (newline === -1) break;
    offset = newline + 1;
  }
  // The last piece is kept as it is: its trailing blank lines may still belong to an unclosed block.
  if (current.length > 0) blocks.push(current.join("\n"));
  return split;
}

function closes(line: string, marker: string, length: number): boolean {
  let index = 0;
  while (index < 3 && line[index] === " ") index += 1;
  let run = 0;
  while (line[index + run] === marker) run += 1;
  return run >= length && BLANK.test(line.slice(index + run));
}

function trimBlankEnd(lines: string[]): string {
  let end = lines.length;
  while (end > 0 && BLANK.test(lines[end - 1])) end -= 1;
  return lines.slice(0, end).join("\n");
}
