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

export function splitMarkdownBlocks(text: string): string[] | null {
  if (UNSPLITTABLE.test(text) || NESTED_FENCE.test(text)) return null;

  const lines = text.split("\n");
  const blocks: string[] = [];
  let current: string[] = [];
  let fence: { marker: string; length: number } | null = null;
  let math: { length: number } | null = null;
  let afterBlank = false;
  // A closed fence or display math ends its block whatever follows, and a fence opening ends the
  // block before it: cutting there keeps a code block and its neighbours apart while they stream.
  let afterClose = false;

  for (const line of lines) {
    const blank = BLANK.test(line);
    const opensFence = !fence && !math && FENCE_OPEN.test(line);
    const cut = afterClose || opensFence || (afterBlank && !blank && !CONTINUES.test(line));
    if (!fence && !math && cut && current.length > 0) {
      blocks.push(trimBlankEnd(current));
      current = [];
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
  }
  // The last piece is kept as it is: its trailing blank lines may still belong to an unclosed block.
  if (current.length > 0) blocks.push(current.join("\n"));
  return blocks;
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
