import { useEffect, useReducer, useRef } from "react";
import type { OpenBlock } from "./closeOpenMarkdownBlocks";

/** A piece rendered held open: its code not highlighted yet, or its last formula shown as source. */
export interface HeldPiece {
  index: number;
  open: Exclude<OpenBlock, null>;
  /** Tells the piece apart from another one later found at the same index. */
  firstLine: string;
}

function firstLineOf(text: string): string {
  const end = text.indexOf("\n");
  return end === -1 ? text : text.slice(0, end);
}

/** Runs `callback` once the next frame has been painted, unless cancelled first. */
function afterNextPaint(callback: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  if (typeof requestAnimationFrame !== "function") {
    timer = setTimeout(callback, 0);
    return () => clearTimeout(timer);
  }
  // A task posted from the frame's callbacks runs only after that frame's style, layout and paint.
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(callback, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}

/**
 * While an answer streams, the piece that was held open in the last render and has just been
 * closed. It keeps its held form in the render that shows its last text, and gets its finished form
 * (highlighted, typeset) in a render of its own right after that frame is painted: the finishing
 * work then does not add to the batch that closed it, which often starts new pieces as well. The
 * reader has been seeing the held form all along, so one more frame of it goes unnoticed.
 */
export function useClosingPiece(blocks: readonly string[], open: OpenBlock, streaming: boolean): HeldPiece | null {
  const held = useRef<HeldPiece | null>(null);
  const [, settle] = useReducer((count: number) => count + 1, 0);
  const last = blocks.length - 1;
  const current: HeldPiece | null = open && last >= 0 ? { index: last, open, firstLine: firstLineOf(blocks[last]) } : null;
  const previous = held.current;
  const closing =
    streaming &&
    previous !== null &&
    !(current && current.index === previous.index) &&
    previous.index < blocks.length &&
    firstLineOf(blocks[previous.index]) === previous.firstLine
      ? previous
      : null;

  useEffect(() => {
    held.current = current;
    return closing ? afterNextPaint(settle) : undefined;
  });
  return closing;
}
