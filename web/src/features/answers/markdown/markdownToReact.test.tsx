import { render } from "@testing-library/react";
import ReactMarkdown, { type Components } from "react-markdown";
import rehypeHighlight from "rehype-highlight";
import remarkGfm from "remark-gfm";
import remarkMath from "remark-math";
import type { PluggableList } from "unified";
import { describe, expect, it } from "vitest";
import { createMarkdownProcessor, markdownToReact } from "./markdownToReact";
import { rehypeMathHtml } from "./rehypeStreamingAware";

const REMARK: PluggableList = [remarkGfm, remarkMath];
const REHYPE: PluggableList = [rehypeMathHtml, [rehypeHighlight, { detect: false }]];
const COMPONENTS: Components = {
  a: ({ node: _node, ...props }) => <a {...props} target="_blank" rel="noreferrer" />,
};

const DOCUMENTS: [string, string][] = [
  ["raw HTML, unsafe and safe links, images", '<b>x</b> <img src=x onerror="alert(1)">\n\n[a](javascript:alert(1)) [b](https://e.com/?q=1#f) ![i](data:image/png;base64,AA) <mailto:a@b.c>'],
  ["tables, task lists, strike-through, footnotes", "| a | b |\n| :- | -: |\n| `c` | **d** |\n\n- [x] done\n- [ ] open\n\n~~gone~~ text[^1]\n\n[^1]: note"],
  ["code with and without a language, formulas", "```ts\nconst a = 1;\n```\n\n```\nplain\n```\n\n$x^2$ and\n\n$$\n\\frac{1}{2}\n$$"],
  ["reference links and nested quotes", "[ref][r]\n\n> a\n>\n> > b\n\n[r]: /path \"t\""],
];

describe("markdownToReact", () => {
  // The processor is built once and used for every document; each must still render as react-markdown renders it.
  const processor = createMarkdownProcessor(REMARK, REHYPE);

  it.each(DOCUMENTS)("renders %s as react-markdown does", (_name, text) => {
    const expected = render(
      <ReactMarkdown remarkPlugins={REMARK} rehypePlugins={REHYPE} components={COMPONENTS}>
        {text}
      </ReactMarkdown>,
    ).container.innerHTML;
    const actual = render(markdownToReact(processor, text, COMPONENTS)).container.innerHTML;
    expect(actual).toBe(expected);
  });
});
