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

/**
 * Runs `callback` in the frame after the next one, unless cancelled first: the next frame shows
 * what was just committed, and the work of the callback starts only once that frame is done.
 */
function inFrameAfterNext(callback: () => void): () => void {
  if (typeof requestAnimationFrame !== "function") {
    const timer = setTimeout(callback, 32);
    return () => clearTimeout(timer);
  }
  let frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(callback);
  });
  return () => cancelAnimationFrame(frame);
}

/**
 * While an answer streams, the piece that was held open in the last render and has just been
 * closed. It keeps its held form in the render that shows its last text, and gets its finished form
 * (highlighted, typeset) in a render of its own a frame later: the finishing work then does not
 * add to the frame of the batch that closed it, which often starts new pieces as well. The reader
 * has been seeing the held form all along, so a frame more of it goes unnoticed.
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
    return closing ? inFrameAfterNext(settle) : undefined;
  });
  return closing;
}
