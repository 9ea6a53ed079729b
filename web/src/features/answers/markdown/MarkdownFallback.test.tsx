import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

// A plugin that fails while the answer is parsed stands in for any rendering failure.
vi.mock("remark-gfm", () => ({
  default: () => (tree: { children: unknown[] }) => {
    if (JSON.stringify(tree).includes("BREAK")) throw new Error("parser failure");
  },
}));

const { MarkdownContent } = await import("./MarkdownContent");

describe("MarkdownContent fallback", () => {
  it("shows the answer as plain text with its line breaks when rendering fails", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const view = render(<MarkdownContent content={"| a |\nBREAK **b**"} />);
    const fallback = screen.getByTestId("markdown-fallback");
    expect(fallback.textContent).toBe("| a |\nBREAK **b**");
    expect(fallback.className).toContain("whitespace-pre-wrap");

    view.rerender(<MarkdownContent content={"fine **b**"} />);
    expect(screen.queryByTestId("markdown-fallback")).toBeNull();
    expect(view.container.querySelector("strong")?.textContent).toBe("b");
    error.mockRestore();
  });
});
