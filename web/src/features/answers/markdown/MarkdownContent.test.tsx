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
    const blocks = [...view.querySelectorAll(":scope > .markdown-math")];
    expect(blocks.map((block) => block.tagName)).toEqual(["DIV", "DIV"]);
    expect(blocks.every((block) => block.firstElementChild?.classList.contains("katex-display"))).toBe(true);
    const inline = view.querySelector("p .katex");
    expect(inline?.closest(".markdown-math")).toBeNull();
    expect(inline?.parentElement?.tagName).toBe("SPAN");
  });
});
