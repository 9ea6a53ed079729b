import { describe, expect, it } from "vitest";
import {
  buildBreadcrumbs,
  hasMobileHeaderSlot,
  isLiveSessionPath,
  isTabRoute,
  resolveMobileBackTarget,
  resolveRouteTitle,
  shouldShowBottomTabs,
} from "./routes";

describe("which bars a path gets", () => {
  it.each([
    // path, search, tab route, live session, top bar slot, tabs (browser)
    ["/home", "", true, false, false, true],
    ["/copilot", "", true, false, false, true],
    ["/charge", "", true, false, false, true],
    ["/me", "", true, false, false, true],
    ["/me", "?hideBottomTab=true", true, false, false, false],
    ["/me", "?hideBottomTab=false", true, false, false, true],
    ["/me/", "", false, false, true, false],
    ["/interview/42", "", false, true, false, false],
    ["/interview/start", "?hideBottomTab=true", false, false, true, false],
    ["/interview", "", false, false, true, false],
    ["/knowledge/7", "", false, false, true, false],
    ["/", "", false, false, false, false],
  ])("%s%s", (path, search, tab, live, slot, tabs) => {
    expect(isTabRoute(path)).toBe(tab);
    expect(isLiveSessionPath(path)).toBe(live);
    expect(hasMobileHeaderSlot(path)).toBe(slot);
    expect(shouldShowBottomTabs(path, search, false)).toBe(tabs);
  });

  it("never shows the tabs inside the desktop app", () => {
    expect(shouldShowBottomTabs("/home", "", true)).toBe(false);
  });
});

describe("resolveRouteTitle", () => {
  it.each([
    ["/resume/12", null, { key: "breadcrumbs.resumeDetail" }],
    ["/resume/abc", null, { text: "/resume/abc" }],
    ["/interview", "written-test", { key: "breadcrumbs.writtenTest" }],
    ["/interview/5", "written-test", { key: "breadcrumbs.writtenTestDetail" }],
    ["/interview/5", null, { key: "breadcrumbs.interviewDetail" }],
    ["/interview/start", "written-test", { key: "interview.startModal.title" }],
    ["/mock-interview-record/3", null, { key: "breadcrumbs.mockInterviewDetail" }],
    ["/mock-interview-start", null, { key: "breadcrumbs.mockInterviewStart" }],
    ["/prediction/8", null, { key: "nav.prediction" }],
    ["/mock-interview/Backend%20Engineer", null, { text: "Backend Engineer" }],
    ["/mock-interview/%E0%A4%A", null, { key: "breadcrumbs.mockInterviewDetail" }],
    ["/knowledge/7", null, { key: "breadcrumbs.knowledgeDetail" }],
    ["/knowledge/create", null, { key: "knowledge.createGroup" }],
    ["/hotwords/7", null, { key: "breadcrumbs.hotwordsDetail" }],
    ["/sync/99", null, { key: "breadcrumbs.sync" }],
    ["/mock-interview-record", null, { key: "breadcrumbs.mockInterview" }],
    ["/resume/diagnosis-detail", null, { key: "resume.diagnosis.historyDetail.title" }],
    ["/my-entitlements", null, { key: "breadcrumbs.memberGrowth" }],
    ["/unknown/place", null, { text: "/unknown/place" }],
  ])("%s (source %s)", (path, source, title) => {
    expect(resolveRouteTitle(path, source)).toEqual(title);
  });
});

describe("resolveMobileBackTarget", () => {
  it.each([
    ["/home", "", null],
    ["/copilot", "?from=me", null],
    ["/interview/start", "?from=me", "/copilot?tab=interview"],
    ["/resume/diagnosis-detail", "?resumeId=4&id=9", "/resume/diagnosis-history?hideBottomTab=true&resumeId=4"],
    ["/resume/diagnosis-detail", "?from=me", "/resume/diagnosis-history?hideBottomTab=true&from=me"],
    ["/resume/prediction", "", "/resume"],
    ["/resume/diagnose", "?from=me", "/resume?from=me"],
    ["/mock-interview-record/3", "?from=me", "/mock-interview?from=me"],
    ["/mock-interview/abc", "", "/mock-interview"],
    ["/knowledge/7", "", "/knowledge"],
    ["/knowledge/7", "?from=me", "/knowledge?from=me"],
    ["/hotwords/create", "", "/hotwords"],
    ["/resume/3", "", "/resume"],
    ["/share", "?from=me", "/me"],
    ["/interview", "?from=me", "/me"],
    ["/interview", "", "/copilot"],
    ["/mock-interview-start", "", "/copilot"],
    ["/knowledge", "", "/me"],
    ["/client-download", "", "/me"],
    ["/my-entitlements", "", "/home"],
  ])("%s%s goes to %s", (path, search, target) => {
    expect(resolveMobileBackTarget(path, search)).toBe(target);
  });
});

describe("buildBreadcrumbs", () => {
  it("starts with Home, plain on the home page itself", () => {
    expect(buildBreadcrumbs("/home", "")).toEqual([{ title: { key: "breadcrumbs.home" }, to: null }]);
  });

  it("gives one crumb per prefix, linking all but the last", () => {
    expect(buildBreadcrumbs("/knowledge/7", "")).toEqual([
      { title: { key: "breadcrumbs.home" }, to: "/" },
      { title: { key: "breadcrumbs.knowledge" }, to: "/knowledge" },
      { title: { key: "breadcrumbs.knowledgeDetail" }, to: null },
    ]);
  });

  it("leads a written test's middle crumb to the assessments list", () => {
    expect(buildBreadcrumbs("/interview/31", "?source=written-test")).toEqual([
      { title: { key: "breadcrumbs.home" }, to: "/" },
      { title: { key: "breadcrumbs.writtenTest" }, to: "/written-test" },
      { title: { key: "breadcrumbs.writtenTestDetail" }, to: null },
    ]);
  });
});
