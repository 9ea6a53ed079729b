import { Fragment, memo, useMemo, useRef, useState, type CSSProperties } from "react";
import type { Components } from "react-markdown";
import { ErrorBoundary } from "react-error-boundary";
import remarkGfm from "remark-gfm";
import type { Pluggable } from "unified";
import remarkMath from "remark-math";
import rehypeHighlight from "rehype-highlight";
import { mergeClassNames } from "@/lib/utils";
import { closeOpenBlocks, type OpenBlock } from "./closeOpenMarkdownBlocks";
import { MarkdownCodeBlock, nodeText } from "./MarkdownCodeBlock";
import { createMarkdownProcessor, markdownToReact, type MarkdownProcessor } from "./markdownToReact";
import {
  MATH_DISPLAY_PROPERTY,
  MATH_HTML_PROPERTY,
  MATH_HTML_TAG,
  MATH_SOURCE_PROPERTY,
  rehypeHoldOpenCode,
  rehypeMathHtml,
} from "./rehypeStreamingAware";
import "./markdown.css";
import { createBlockSplitter } from "./splitMarkdownBlocks";
import { useClosingPiece } from "./useClosingPiece";
import { useSealedRun } from "./useSealedRun";
import { useThrottledValue } from "./useThrottledValue";

export const MARKDOWN_THROTTLE_MS = 80;

const REMARK_PLUGINS = [remarkGfm, remarkMath];
// Only fenced code that names its language is highlighted: guessing costs time on every streamed piece.
const HIGHLIGHT: Pluggable = [rehypeHighlight, { detect: false }];
const PROCESSOR = createMarkdownProcessor(REMARK_PLUGINS, [rehypeMathHtml, HIGHLIGHT]);
// For the piece that ends inside a code fence or display math while streaming: that block waits
// for its real end.
const PROCESSOR_FOR_OPEN: Record<Exclude<OpenBlock, null>, MarkdownProcessor> = {
  code: createMarkdownProcessor(REMARK_PLUGINS, [rehypeMathHtml, rehypeHoldOpenCode, HIGHLIGHT]),
  math: createMarkdownProcessor(REMARK_PLUGINS, [[rehypeMathHtml, { holdOpenFormula: true }], HIGHLIGHT]),
};

export interface MarkdownContentProps {
  content: string;
  streaming?: boolean;
  /** Tables and code wrap to the available width instead of scrolling sideways. */
  fitWidth?: boolean;
  isMobile?: boolean;
  className?: string;
  /** Sets the font size; code and tables then inherit it. */
  fontSizePx?: number;
}

interface ComponentOptions {
  fitWidth: boolean;
  isMobile: boolean;
  inheritFontSize: boolean;
}

function buildComponents({ fitWidth, isMobile, inheritFontSize }: ComponentOptions): Components {
  return {
    pre: ({ node: _node, children, ...props }) => (
      <MarkdownCodeBlock {...props} isMobile={isMobile} inheritFontSize={inheritFontSize}>
        {children}
      </MarkdownCodeBlock>
    ),
    code: ({ node: _node, className, children, ...props }) => {
      const isBlock = /\blanguage-/.test(className ?? "") || nodeText(children).replace(/\n$/, "").includes("\n");
      if (isBlock) {
        return (
          <code
            {...props}
            className={mergeClassNames(
              "font-mono",
              inheritFontSize ? "text-[0.95em]" : isMobile ? "text-xs" : "text-sm",
              className,
            )}
          >
            {children}
          </code>
        );
      }
      return (
        <code {...props} className={mergeClassNames("rounded bg-muted px-1 py-0.5 font-mono text-[0.9em]", className)}>
          {children}
        </code>
      );
    },
    table: ({ node: _node, className, ...props }) => (
      <div className={mergeClassNames("my-3", !fitWidth && "overflow-x-auto")}>
        <table
          {...props}
          className={mergeClassNames("border-collapse", fitWidth ? "w-full table-fixed" : "w-max min-w-full", className)}
        />
      </div>
    ),
    th: ({ node: _node, className, ...props }) => (
      <th {...props} className={mergeClassNames("border border-border bg-muted px-2 py-1 text-left font-semibold", className)} />
    ),
    td: ({ node: _node, className, ...props }) => (
      <td {...props} className={mergeClassNames("border border-border px-2 py-1", className)} />
    ),
    a: ({ node: _node, ...props }) => <a {...props} target="_blank" rel="noreferrer" />,
    input: ({ node: _node, ...props }) => <input {...props} disabled />,
    // KaTeX's own markup, rendered once per formula (rehypeStreamingAware). An inline formula's
    // wrapper takes no box; a display formula gets a block of its own, so that it is contained like
    // the answer's other blocks (markdown.css).
    [MATH_HTML_TAG]: (props: Record<string, unknown>) => {
      const source = props[MATH_SOURCE_PROPERTY];
      if (typeof source === "string") {
        return (
          <div className="markdown-math markdown-math-source whitespace-pre-wrap text-center font-mono text-[0.9em] text-muted-foreground">
            {source}
          </div>
        );
      }
      const html = { __html: String(props[MATH_HTML_PROPERTY] ?? "") };
      return props[MATH_DISPLAY_PROPERTY] ? (
        <div className="markdown-math" dangerouslySetInnerHTML={html} />
      ) : (
        <span className="contents" dangerouslySetInnerHTML={html} />
      );
    },
  } as Components;
}

// Memoised per piece so that KaTeX and highlighting run once for each finished piece of a streamed answer.
const MarkdownBlock = memo(function MarkdownBlock({
  text,
  components,
  open,
}: {
  text: string;
  components: Components;
  /** The block this piece ends inside while the answer streams. */
  open: OpenBlock;
}) {
  return markdownToReact(open ? PROCESSOR_FOR_OPEN[open] : PROCESSOR, text, components);
});

/** Pieces are rendered in fixed runs of this many, each run memoised as a whole. */
const RUN_LENGTH = 16;

interface BlockRunProps {
  /** Index of the run's first piece in the document. */
  start: number;
  texts: readonly string[];
  components: Components;
  /** The block the run's last piece ends inside, while the answer streams. */
  lastOpen: OpenBlock;
  /** Index in the run of a piece just closed that keeps its held form for one more frame, or -1. */
  closingAt: number;
  closing: OpenBlock;
  /**
   * No piece of the run changes any more (useSealedRun): a run followed by another. The last run
   * stays plain even once the answer has ended: a short answer has nothing off screen to skip.
   */
  finished: boolean;
}

// A streamed answer only changes in its last run: the runs before it are skipped as a whole,
// instead of React visiting each of their pieces on every batch. A piece keeps its place (run and
// index) for its whole life, so it is updated where it is, never mounted again.
// Each run is a box of its own, so that the browser too lays out and paints a finished run as one
// cached unit when the last block grows, instead of going through every block of the answer. The
// box has no margin, padding or containment of its own: its blocks' margins collapse through it
// as if it were not there. Once finished, it is sealed (useSealedRun): skipped while off screen.
const BlockRun = memo(
  function BlockRun({ start, texts, components, lastOpen, closingAt, closing, finished }: BlockRunProps) {
    const box = useRef<HTMLDivElement>(null);
    useSealedRun(box, finished && closingAt === -1, texts);
    return (
      <div ref={box} className="markdown-run">
        {texts.map((text, index) => (
          // The whole document separates its top-level elements with a newline; pieces keep that.
          <Fragment key={index}>
            {start + index > 0 && "\n"}
            <MarkdownBlock
              text={text}
              components={components}
              open={(index === texts.length - 1 && lastOpen) || (index === closingAt ? closing : null)}
            />
          </Fragment>
        ))}
      </div>
    );
  },
  (before, after) =>
    before.start === after.start &&
    before.components === after.components &&
    before.lastOpen === after.lastOpen &&
    before.closingAt === after.closingAt &&
    before.closing === after.closing &&
    before.finished === after.finished &&
    before.texts.length === after.texts.length &&
    before.texts.every((text, index) => text === after.texts[index]),
);

const PROSE =
  "prose max-w-none break-words text-sm leading-relaxed [&_blockquote]:border-l-2 [&_blockquote]:pl-3 [&_blockquote]:text-muted-foreground [&_h1]:text-lg [&_h1]:font-semibold [&_h2]:font-semibold [&_h3]:font-semibold [&_li]:my-0.5 [&_ol]:list-decimal [&_ol]:pl-5 [&_p]:my-2 [&_ul]:list-disc [&_ul]:pl-5";

export const MarkdownContent = memo(function MarkdownContent({
  content,
  streaming = false,
  fitWidth = false,
  isMobile = false,
  className,
  fontSizePx,
}: MarkdownContentProps) {
  const throttled = useThrottledValue(content, MARKDOWN_THROTTLE_MS, streaming);
  // One scan gives both the rendered copy and the block it ends inside.
  const { text, open } = useMemo(() => closeOpenBlocks(throttled, streaming), [throttled, streaming]);
  // Kept per answer: each batch rescans only from the last piece still open.
  const [splitBlocks] = useState(createBlockSplitter);
  const blocks = useMemo(() => splitBlocks(text) ?? [text], [splitBlocks, text]);
  const runs = useMemo(() => {
    const result: string[][] = [];
    for (let start = 0; start < blocks.length; start += RUN_LENGTH) result.push(blocks.slice(start, start + RUN_LENGTH));
    return result;
  }, [blocks]);
  const closing = useClosingPiece(blocks, open, streaming);
  const { index: closingIndex = -1, open: closingOpen = null } = closing ?? {};
  const closingRun = closing ? Math.floor(closingIndex / RUN_LENGTH) : -1;
  const inheritFontSize = typeof fontSizePx === "number";
  const components = useMemo(
    () => buildComponents({ fitWidth, isMobile, inheritFontSize }),
    [fitWidth, isMobile, inheritFontSize],
  );
  const style: CSSProperties | undefined = inheritFontSize ? { fontSize: `${fontSizePx}px` } : undefined;

  return (
    <div
      className={mergeClassNames(PROSE, fitWidth && "markdown-fit", className)}
      style={style}
      data-testid="markdown-content"
      data-streaming={streaming ? "true" : "false"}
    >
      <ErrorBoundary
        resetKeys={[text]}
        fallbackRender={() => (
          <div className="whitespace-pre-wrap" data-testid="markdown-fallback">
            {content}
          </div>
        )}
      >
        {runs.map((texts, run) => (
          <BlockRun
            key={run}
            start={run * RUN_LENGTH}
            texts={texts}
            components={components}
            lastOpen={run === runs.length - 1 ? open : null}
            closingAt={run === closingRun ? closingIndex % RUN_LENGTH : -1}
            closing={run === closingRun ? closingOpen : null}
            finished={run < runs.length - 1}
          />
        ))}
      </ErrorBoundary>
    </div>
  );
});
