import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { getJobCategoryStyle, matchJobCategoryStyle } from "./jobCategoryStyle";

describe("getJobCategoryStyle", () => {
  it.each([
    ["后端开发", "text-green-500"],
    ["移动端开发", "text-blue-500"],
    ["产品经理", "text-blue-600"],
    // "测试" comes before "ai" in the table, whatever the text's order.
    ["AI 测试", "text-purple-500"],
    ["Backend Engineer", "text-muted-foreground"],
    ["Email Marketing", "text-violet-500"],
    ["Supply Chain Analyst", "text-violet-500"],
    ["", "text-muted-foreground"],
    [undefined, "text-muted-foreground"],
    [null, "text-muted-foreground"],
  ])("%j → %s", (text, colour) => {
    expect(matchJobCategoryStyle(text).colorClassName).toBe(colour);
  });

  it("tells the default row from the admin row by its icon", () => {
    expect(matchJobCategoryStyle("行政").icon).not.toBe(matchJobCategoryStyle("").icon);
  });

  it("draws a 16 px icon in the row's colour", () => {
    const { container } = render(getJobCategoryStyle("后端开发"));
    const svg = container.querySelector("svg");
    expect(svg).toHaveClass("h-4", "w-4", "text-green-500");
  });
});
