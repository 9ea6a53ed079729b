import { describe, expect, it } from "vitest";
import { hasFromMeFlag, keepFromMe, keepFromMeLocation, withFromMePath, withFromMeSearch } from "./fromMe";

describe("from-me helpers", () => {
  it.each([
    ["?from=me", true],
    ["from=me", true],
    ["?tab=x&from=me", true],
    ["?from=mee", false],
    ["?from=", false],
    ["", false],
  ])("hasFromMeFlag(%j) is %s", (search, expected) => {
    expect(hasFromMeFlag(search)).toBe(expected);
  });

  it.each([
    ["", "?from=me"],
    ["?tab=mock", "?tab=mock&from=me"],
    ["?from=other", "?from=me"],
  ])("withFromMeSearch(%j)", (search, expected) => {
    expect(withFromMeSearch(search)).toBe(expected);
  });

  it.each([
    ["/share", "/share?from=me"],
    ["/copilot?tab=mock", "/copilot?tab=mock&from=me"],
    ["/resume?from=me", "/resume?from=me"],
    ["/help#faq", "/help?from=me#faq"],
  ])("withFromMePath(%j)", (path, expected) => {
    expect(withFromMePath(path)).toBe(expected);
  });

  it("carries the mark only when the current address has it", () => {
    expect(keepFromMe("?from=me", "/knowledge")).toBe("/knowledge?from=me");
    expect(keepFromMe("?tab=x", "/knowledge")).toBe("/knowledge");
    expect(keepFromMeLocation("?from=me", { pathname: "/resume", search: "?id=2", hash: "#a" })).toEqual({
      pathname: "/resume",
      search: "?id=2&from=me",
      hash: "#a",
    });
    const location = { pathname: "/resume" };
    expect(keepFromMeLocation("", location)).toBe(location);
  });
});
