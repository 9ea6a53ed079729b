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

/** Starts loading the renderer before the first answer arrives, for pages that will show answers. */
export function preloadMarkdownRenderer(): void {
  void import("./MarkdownContent");
}

export type { MarkdownContentProps };
