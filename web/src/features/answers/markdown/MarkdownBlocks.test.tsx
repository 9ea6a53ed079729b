import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import "@/i18n";

// The whole-document rendering is the reference: the same component with cutting turned off.
vi.mock("./splitMarkdownBlocks", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./splitMarkdownBlocks")>();
  return { ...actual, createBlockSplitter: vi.fn(actual.createBlockSplitter) };
});

const { MarkdownContent } = await import("./MarkdownContent");
const splitter = await import("./splitMarkdownBlocks");
const actualSplit = (await vi.importActual<typeof import("./splitMarkdownBlocks")>("./splitMarkdownBlocks"))
  .splitMarkdownBlocks;

const actualSplitter = (await vi.importActual<typeof import("./splitMarkdownBlocks")>("./splitMarkdownBlocks"))
  .createBlockSplitter;

afterEach(() => vi.mocked(splitter.createBlockSplitter).mockImplementation(actualSplitter));

// The pieces are grouped in runs, each a box of its own: what must match is the blocks they hold.
function blocksHtml(container: HTMLElement): string {
  const content = container.querySelector('[data-testid="markdown-content"]')!;
  return [...content.children].map((run) => (run.className === "markdown-run" ? run.innerHTML : run.outerHTML)).join("");
}

function renderHtml(content: string, streaming: boolean, whole: boolean): string {
  vi.mocked(splitter.createBlockSplitter).mockImplementation(whole ? () => () => null : actualSplitter);
  const view = render(<MarkdownContent content={content} streaming={streaming} />);
  const html = blocksHtml(view.container);
  view.unmount();
  return html;
}

const STEP = [
  "### Step 1",
  "A **total** of each `item`; cost $O(n)$ and $\\sum_{k=1}^{n} k$.",
  "```ts",
  "export function step(items: number[]): number {",
  "",
  "  return items.length;",
  "}",
  "```",
  "$$",
  "S = \\frac{n(n+1)}{2}",
  "$$",
  "| case | time |",
  "| --- | --- |",
  "| loop | $O(n)$ |",
].join("\n");
const ANSWER = [STEP, "- one\n\n- two\n\n  more of two", "> quoted\n\n    indented code\n\n    still code", STEP].join("\n\n");

// More pieces than the renderer memoises in one run.
const MANY = Array.from({ length: 40 }, (_, index) => `Piece ${index} with $x_{${index}}$.`).join("\n\n");

describe("MarkdownContent rendered in pieces", () => {
  it.each<[string, string, number | null]>([
    ["lists with blank lines", "- a\n\n- b\n\n  continued\n\nafter\n\n1. one\n\n2) two\n\n* * *\n\n-\n\n  late\n\nend", 3],
    ["fenced code with blank lines", "intro\n\n```ts\nconst a = 1;\n\n\nconst b = 2;\n```\n\n~~~\nx\n\n~~~\n\n````md\n```\n\nin\n```\n````\n\n```a`b\n\n```\nx\n\ny\n```\n\nend", 7],
    ["fences inside lists keep the document whole", "- a\n\n  ```\n  code\n\nafter\n\n```\nx\n\ny\n```\n\nend", null],
    ["an indented fence keeps the document whole", "  ```\ncode\n\nmore\n  ```\n\n $$\nx\n\ny\n $$\n\nend", null],
    ["an indented fence inside code keeps the document whole", "```\n    ```\n\nstill\n```\n\nend", null],
    ["fences and math that interrupt paragraphs and tables", "text\n```\na\n\nb\n```\n\n| t |\n| - |\n| 1 |\n$$\nx\n\ny\n$$\n\nend", 4],
    ["closed fences and math end their piece", "para\n```ts\nx\n```\nafter\n$$\ny\n$$\n    indented\n~~~\nz\n~~~\n- item", 6],
    ["display math with blank lines", "Sum:\n\n$$\na\n\nb\n$$\n\nnext $x$\n\n$$$$\n$$\n\nstill\n$$$$\n\n$$x^2$$ inline\n\nend", 6],
    ["a lone $$ inside a paragraph", "pay $$ 5\n\nnow $$\n\nstill\n$$\n\nafter", 3],
    ["tables", "| a | b |\n| - | - |\n| 1 | $x$ |\n\n| c |\n| - |\n| 2 |\ntail\n\ntext", 3],
    ["indented code and quotes", "para\n\n    code\n\n    more\n\n> quote\n\n> other\n>\n> same\n\n# H\n\nSetext\n---\n\n---\n\nend", 7],
    ["blank lines with spaces and leading blanks", "\n\n  \nfirst\n \t\nsecond\n\n\n", 2],
    ["link definitions keep the document whole", "see [x] and [y][]\n\n[x]: https://e.com\n\n- [y]: https://f.com", null],
    ["footnotes keep the document whole", "a[^1] b[^2]\n\n[^2]: two\n\n[^1]: one\n\nend", null],
    ["HTML blocks keep the document whole", "<pre>\n\nx\n\n</pre>\n\n<!--\n\n-->\n\ny", null],
    ["a longer answer", ANSWER, 9],
    ["an answer of many pieces", MANY, 40],
  ])("%s render as the whole document does", (_name, content, pieces) => {
    expect(actualSplit(content)?.length ?? null).toBe(pieces);
    expect(renderHtml(content, false, false)).toBe(renderHtml(content, false, true));
  });

  it("renders every streamed prefix of an answer as the whole document does", () => {
    for (let end = 1; end <= ANSWER.length; end += 5) {
      const prefix = ANSWER.slice(0, end);
      expect(renderHtml(prefix, true, false), prefix).toBe(renderHtml(prefix, true, true));
    }
  }, 60_000);

  it("re-renders only the piece that changed", () => {
    const first = `${STEP}\n\nnext`;
    const view = render(<MarkdownContent content={first} />);
    const settled = view.container.querySelector("table");
    view.rerender(<MarkdownContent content={`${first} words`} />);
    expect(view.container.querySelector("table")).toBe(settled);
    expect(view.container.textContent).toContain("next words");
  });

  it("keeps every piece's elements while a long answer streams past its runs", () => {
    const pieces = MANY.split("\n\n");
    const paragraphs = () => [...view.container.querySelectorAll("p")];
    const view = render(<MarkdownContent content={pieces.slice(0, 16).join("\n\n")} streaming />);
    const before = paragraphs();
    // The piece that ended a run is finished by the next one, which starts a run of its own.
    vi.useFakeTimers();
    for (let count = 17; count <= 40; count++) {
      view.rerender(<MarkdownContent content={pieces.slice(0, count).join("\n\n")} streaming />);
      act(() => {
        vi.advanceTimersByTime(100);
      });
    }
    vi.useRealTimers();
    const after = paragraphs();
    expect(after).toHaveLength(40);
    before.forEach((paragraph, index) => expect(after[index]).toBe(paragraph));
    expect(blocksHtml(view.container)).toBe(renderHtml(MANY, true, true));
  });
});
