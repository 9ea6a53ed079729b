import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import "@/i18n";
import { MarkdownContent } from "./MarkdownContent";

afterEach(() => vi.useRealTimers());

describe("MarkdownContent", () => {
  it("shows raw HTML as text and drops javascript: links", () => {
    render(<MarkdownContent content={'<img src=x onerror="alert(1)">\n\n[go](javascript:alert(1)) [ok](https://e.com)'} />);
    const view = screen.getByTestId("markdown-content");
    expect(view.querySelector("img")).toBeNull();
    expect(view.textContent).toContain('<img src=x onerror="alert(1)">');
    const links = [...view.querySelectorAll("a")];
    expect(links.map((a) => a.getAttribute("href"))).toEqual(["", "https://e.com"]);
    expect(links[1].getAttribute("target")).toBe("_blank");
    expect(links[1].getAttribute("rel")).toBe("noreferrer");
  });

  it("shows the first piece at once and later pieces at most every 80 ms, always ending with the last", () => {
    vi.useFakeTimers();
    const view = render(<MarkdownContent content="one" streaming />);
    const text = () => view.container.textContent;
    expect(text()).toBe("one");
    view.rerender(<MarkdownContent content="one two" streaming />);
    view.rerender(<MarkdownContent content="one two three" streaming />);
    expect(text()).toBe("one");
    act(() => {
      vi.advanceTimersByTime(79);
    });
    expect(text()).toBe("one");
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(text()).toBe("one two three");
    // A piece coming a full interval after the last one shows in the render that brings it.
    act(() => {
      vi.advanceTimersByTime(80);
    });
    view.rerender(<MarkdownContent content="one two three four" streaming />);
    expect(text()).toBe("one two three four");
    view.rerender(<MarkdownContent content="done" />);
    expect(text()).toBe("done");
  });

  it("disables task-list check boxes and marks inline and block code apart", () => {
    render(<MarkdownContent content={"- [ ] todo\n\nuse `x`\n\n```\na\nb\n```"} />);
    const view = screen.getByTestId("markdown-content");
    expect(view.querySelector("input[type=checkbox]")).toHaveProperty("disabled", true);
    expect(view.querySelector("p code")?.className).toContain("bg-muted");
    expect(view.querySelector("pre code")?.className).toContain("font-mono");
    expect(view.querySelector("pre code")?.className).not.toContain("bg-muted");
  });

  it("highlights a streamed code block only once its fence has closed, and renders formulas", () => {
    const open = "Sum $x^2$:\n\n```ts\nconst a = 1;";
    const view = render(<MarkdownContent content={open} streaming />);
    const code = () => view.container.querySelector("pre code");
    expect(code()?.classList.contains("hljs")).toBe(false);
    expect(code()?.textContent).toBe("const a = 1;\n");
    expect(view.container.querySelector(".katex")).not.toBeNull();

    view.rerender(<MarkdownContent content={`${open}\n\`\`\`\n\nnext`} streaming={false} />);
    expect(code()?.classList.contains("hljs")).toBe(true);
    expect(code()?.querySelector(".hljs-keyword")?.textContent).toBe("const");
  });

  it("shows a streamed display formula as its source while it is open", () => {
    render(<MarkdownContent content={"$$\nx^2\n$$\n\nThen:\n\n$$\n\\frac{n(n+1)}{"} streaming />);
    const content = screen.getByTestId("markdown-content");
    // The earlier, finished formula is typeset; only the open one waits, and shows no error.
    expect(content.querySelectorAll(".katex-display").length).toBe(1);
    expect(content.querySelector(".markdown-math-source")?.textContent).toBe("\\frac{n(n+1)}{");
    expect(content.querySelector(".katex-error")).toBeNull();
  });

  it.each([
    ["code block", "Code:\n\n```ts\nconst a = 1;", "\n```\n\nNext", "pre code:not(.hljs)", "pre code.hljs .hljs-keyword"],
    ["display formula", "Sum:\n\n$$\nx^", "2\n$$\n\nNext", ".markdown-math-source", ".markdown-math .katex-display"],
  ])("finishes a %s closed mid-stream in the frame after the one that shows its end", (_name, open, rest, held, finished) => {
    vi.useFakeTimers();
    const view = render(<MarkdownContent content={open} streaming />);
    const content = view.getByTestId("markdown-content");
    expect(content.querySelector(held)).not.toBeNull();
    view.rerender(<MarkdownContent content={open + rest} streaming />);
    act(() => {
      vi.advanceTimersByTime(80);
    });
    // The batch that closes the block shows its last text in the held form...
    expect(content.textContent).toContain("Next");
    expect(content.querySelector(held)).not.toBeNull();
    expect(content.querySelector(finished)).toBeNull();
    // ...and the block is finished in a render of its own once that frame is painted.
    act(() => {
      vi.advanceTimersByTime(40);
    });
    expect(content.querySelector(held)).toBeNull();
    expect(content.querySelector(finished)).not.toBeNull();
  });

  it("typesets an unfinished display formula once the answer has ended", () => {
    render(<MarkdownContent content={"$$\nx^2"} />);
    const content = screen.getByTestId("markdown-content");
    expect(content.querySelector(".markdown-math-source")).toBeNull();
    expect(content.querySelector(".katex-display")).not.toBeNull();
  });

  it("shows a formula KaTeX cannot read as KaTeX's error, leaving the rest intact", () => {
    render(<MarkdownContent content={"bad $\\frac{1}{$ and good $y$\n\n$$\n\\sqrt{2}\n$$"} />);
    const view = screen.getByTestId("markdown-content");
    expect(view.querySelector(".katex-error")?.textContent).toContain("\\frac{1}{");
    expect(view.querySelectorAll(".katex").length).toBe(2);
    expect(view.querySelector(".katex-display")).not.toBeNull();
  });

  it("puts a display formula in a block of its own and leaves inline formulas in their line", () => {
    render(<MarkdownContent content={"Inline $y$ here.\n\n$$\n\\sqrt{2}\n$$\n\n```math\nx^2\n```"} streaming />);
    const view = screen.getByTestId("markdown-content");
    const blocks = [...view.querySelectorAll(":scope > .markdown-run > .markdown-math")];
    expect(blocks.map((block) => block.tagName)).toEqual(["DIV", "DIV"]);
    expect(blocks.every((block) => block.firstElementChild?.classList.contains("katex-display"))).toBe(true);
    const inline = view.querySelector("p .katex");
    expect(inline?.closest(".markdown-math")).toBeNull();
    expect(inline?.parentElement?.tagName).toBe("SPAN");
  });
});
