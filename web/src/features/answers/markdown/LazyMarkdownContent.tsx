import { lazy, Suspense } from "react";
import type { MarkdownContentProps } from "./MarkdownContent";

const Renderer = lazy(() => import("./MarkdownContent").then((module) => ({ default: module.MarkdownContent })));

/**
 * The answer renderer as the app uses it. The renderer with its parsers, KaTeX and the
 * highlighter loads with the first answer shown, not with the first screen; until then the
 * text shows as it is.
 */
export function MarkdownContent(props: MarkdownContentProps) {
  return (
    <Suspense
      fallback={
        <div className="whitespace-pre-wrap break-words text-sm leading-relaxed" data-testid="markdown-loading">
          {props.content}
        </div>
      }
    >
      <Renderer {...props} />
    </Suspense>
  );
}

/**
 * For pages that will show answers: loads the renderer before the first answer arrives and, once
 * the page is idle, runs it once off screen (./warmUp).
 */
export function preloadMarkdownRenderer(): void {
  import("./warmUp").then(
    ({ warmUpMarkdownRenderer }) => warmUpMarkdownRenderer(),
    () => undefined,
  ).catch((error: unknown) => console.warn("answer renderer warm-up failed", error));
}

export type { MarkdownContentProps };
