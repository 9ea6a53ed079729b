import { Children, isValidElement, memo, type HTMLAttributes, type ReactNode } from "react";
import { CopyButton } from "@/components/CopyButton";
import { mergeClassNames } from "@/lib/utils";

/** The plain text of rendered children: texts and numbers as they are, elements through their children. */
export function nodeText(node: ReactNode): string {
  if (node === null || node === undefined || typeof node === "boolean") return "";
  if (typeof node === "string" || typeof node === "number") return String(node);
  if (Array.isArray(node)) return node.map(nodeText).join("");
  if (isValidElement<{ children?: ReactNode }>(node)) return nodeText(node.props.children);
  return Children.toArray(node as ReactNode).map(nodeText).join("");
}

export interface MarkdownCodeBlockProps extends HTMLAttributes<HTMLPreElement> {
  children?: ReactNode;
  isMobile?: boolean;
  inheritFontSize?: boolean;
}

export const MarkdownCodeBlock = memo(function MarkdownCodeBlock({
  children,
  className,
  isMobile,
  inheritFontSize,
  style,
  ...rest
}: MarkdownCodeBlockProps) {
  const text = nodeText(children).replace(/\n$/, "");
  return (
    <div className="group relative my-3" data-testid="markdown-code-block">
      <CopyButton text={text} className="absolute right-2 top-2 h-7 px-2 text-xs opacity-80 group-hover:opacity-100" />
      <pre
        {...rest}
        style={style}
        className={mergeClassNames(
          "overflow-x-auto whitespace-pre-wrap break-words rounded-lg bg-[hsl(222_47%_5%)] p-3 pr-20 text-slate-100",
          isMobile && !inheritFontSize && "text-xs",
          className,
        )}
      >
        {children}
      </pre>
    </div>
  );
});
