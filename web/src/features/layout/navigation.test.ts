import { describe, expect, it } from "vitest";
import { BOTTOM_TABS, groupOwningPath, isBottomTabActive, isNavItemActive, visibleSidebarEntries } from "./navigation";

const at = (url: string) => {
  const [pathname, query = ""] = url.split("?");
  return { pathname, search: query ? `?${query}` : "" };
};

describe("the active sidebar entry", () => {
  it.each([
    ["/copilot", true, ["/interview"]],
    ["/copilot?tab=mock", true, ["/mock-interview"]],
    ["/copilot?tab=written", false, ["/written-test"]],
    ["/copilot?tab=other", false, ["/interview"]],
    ["/interview/31?source=written-test", true, ["/written-test"]],
    ["/interview/31?source=written-test", false, ["/interview"]],
    ["/interview/31", true, ["/interview"]],
    ["/mock-interview-start", true, []],
    ["/mock-interview/abc", true, ["/mock-interview"]],
    ["/knowledge/7", true, ["/knowledge"]],
    ["/home", false, ["/home"]],
  ])("%s (signed in: %s) marks %j", (url, signedIn, expected) => {
    const targets = ["/home", "/interview", "/written-test", "/mock-interview", "/prediction", "/knowledge", "/charge"];
    expect(targets.filter((target) => isNavItemActive(target, at(url), signedIn))).toEqual(expected);
  });
});

describe("the group that opens by itself", () => {
  it.each([
    ["/prediction", "interviewAssistant"],
    ["/prediction/4", "interviewAssistant"],
    ["/copilot", "interviewAssistant"],
    ["/copilot/x", null],
    ["/mock-interview-record/2", "interviewAssistant"],
    ["/hotwords/3", "dataManagement"],
    ["/me", "accountServices"],
    ["/commission-wallet", "accountServices"],
    ["/home", null],
    ["/client-download", null],
  ])("%s opens %s", (path, group) => {
    expect(groupOwningPath(path)).toBe(group);
  });
});

describe("the bottom tabs", () => {
  const active = (url: string) => BOTTOM_TABS.filter((tab) => isBottomTabActive(tab, at(url))).map((tab) => tab.to);

  it.each([
    ["/home", ["/home"]],
    ["/interview", ["/copilot"]],
    ["/mock-interview-record/3", ["/copilot"]],
    ["/charge", ["/charge"]],
    ["/share?from=me", ["/me"]],
    ["/charge?from=me", ["/me"]],
    ["/knowledge", []],
  ])("%s marks %j", (url, expected) => {
    expect(active(url)).toEqual(expected);
  });
});

it("leaves the download entry out inside the desktop app", () => {
  const targets = (desktop: boolean) =>
    visibleSidebarEntries(desktop).flatMap((entry) => (entry.kind === "item" ? [entry.item.to] : []));
  expect(targets(false)).toEqual(["/home", "/client-download"]);
  expect(targets(true)).toEqual(["/home"]);
});
