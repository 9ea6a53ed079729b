/**
 * Markdown to React elements through one processor built once for the page, with the same steps
 * and the same final pass as react-markdown. react-markdown builds a new processor on every render,
 * which runs every plugin's set-up again: for the highlighter that means registering and compiling
 * all its languages, many times a second while an answer streams.
 */
import type { ReactElement } from "react";
import { Fragment, jsx, jsxs } from "react/jsx-runtime";
import type { Root } from "hast";
import { toJsxRuntime } from "hast-util-to-jsx-runtime";
import { urlAttributes } from "html-url-attributes";
import { defaultUrlTransform, type Components } from "react-markdown";
import remarkParse from "remark-parse";
import remarkRehype from "remark-rehype";
import { unified, type PluggableList } from "unified";
import { visit } from "unist-util-visit";
import { VFile } from "vfile";

// Raw HTML is kept in the tree so that it can be shown as text, as react-markdown does.
const REMARK_REHYPE_OPTIONS = { allowDangerousHtml: true };

export function createMarkdownProcessor(remarkPlugins: PluggableList, rehypePlugins: PluggableList) {
  return unified()
    .use(remarkParse)
    .use(remarkPlugins)
    .use(remarkRehype, REMARK_REHYPE_OPTIONS)
    .use(rehypePlugins)
    .freeze();
}

export type MarkdownProcessor = ReturnType<typeof createMarkdownProcessor>;

/** Raw HTML becomes its text; URLs in attributes pass the same filter as in react-markdown. */
function finish(tree: Root): void {
  visit(tree, (node, index, parent) => {
    if (node.type === "raw" && parent && typeof index === "number") {
      parent.children[index] = { type: "text", value: node.value };
      return index;
    }
    if (node.type === "element") {
      for (const key in urlAttributes) {
        if (Object.hasOwn(urlAttributes, key) && Object.hasOwn(node.properties, key)) {
          const test = urlAttributes[key];
          if (test === null || test.includes(node.tagName)) {
            node.properties[key] = defaultUrlTransform(String(node.properties[key] || ""));
          }
        }
      }
    }
    return undefined;
  });
}

export function markdownToReact(processor: MarkdownProcessor, text: string, components: Components): ReactElement {
  const file = new VFile(text);
  const tree = processor.runSync(processor.parse(file), file) as Root;
  finish(tree);
  return toJsxRuntime(tree, {
    Fragment,
    // React components may return numbers, which the runtime's types leave out.
    components: components as Parameters<typeof toJsxRuntime>[1]["components"],
    ignoreInvalidStyle: true,
    jsx,
    jsxs,
    passKeys: true,
    passNode: true,
  }) as ReactElement;
}
