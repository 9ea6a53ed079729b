/**
 * What the shell derives from an address: which bars show, the page's title, the crumbs and
 * where the phone top bar's back button leads. Plain functions of the path and query.
 */
import { isDesktopShell } from "@/platform/environment";
import { hasFromMeFlag, keepFromMe, withFromMeSearch } from "@/router";

export const TAB_ROUTES: ReadonlySet<string> = new Set(["/home", "/copilot", "/charge", "/me"]);

export const WRITTEN_TEST_SOURCE = "written-test";
export const HIDE_BOTTOM_TAB_PARAM = "hideBottomTab";

function query(search: string): URLSearchParams {
  return new URLSearchParams(search.startsWith("?") ? search.slice(1) : search);
}

export function isTabRoute(path: string): boolean {
  return TAB_ROUTES.has(path);
}

export function isLiveSessionPath(path: string): boolean {
  return path.startsWith("/interview/") && path !== "/interview/start";
}

/** A session page opened for a written test rather than an interview. */
export function isWrittenTestSession(path: string, search: string): boolean {
  return path.startsWith("/interview/") && query(search).get("source") === WRITTEN_TEST_SOURCE;
}

export function shouldShowBottomTabs(path: string, search: string, desktop = isDesktopShell()): boolean {
  return !desktop && isTabRoute(path) && query(search).get(HIDE_BOTTOM_TAB_PARAM) !== "true";
}

export function hasMobileHeaderSlot(path: string): boolean {
  return !isTabRoute(path) && !isLiveSessionPath(path) && path !== "/" && path !== "/home";
}

/** A catalogue key, or (for addresses that name themselves) a literal text. */
export type RouteTitle = { key: string } | { text: string };

const EXACT_TITLES: Readonly<Record<string, string>> = {
  "/home": "breadcrumbs.home",
  "/resume": "breadcrumbs.resume",
  "/interview": "breadcrumbs.interview",
  "/written-test": "breadcrumbs.writtenTest",
  "/copilot": "breadcrumbs.copilot",
  "/mock-interview": "breadcrumbs.mockInterview",
  "/mock-interview-record": "breadcrumbs.mockInterview",
  "/prediction": "nav.prediction",
  "/knowledge": "breadcrumbs.knowledge",
  "/knowledge/create": "knowledge.createGroup",
  "/hotwords": "breadcrumbs.hotwords",
  "/hotwords/create": "hotwords.dialog.createTitle",
  "/charge": "breadcrumbs.charge",
  "/my-entitlements": "breadcrumbs.memberGrowth",
  "/interview/start": "interview.startModal.title",
  "/resume/prediction": "resume.prediction.title",
  "/resume/diagnose": "resume.diagnosis.title",
  "/resume/diagnosis-history": "resume.diagnosis.history.dialogTitle",
  "/resume/diagnosis-detail": "resume.diagnosis.historyDetail.title",
  "/share": "breadcrumbs.share",
  "/commission-wallet": "breadcrumbs.commissionWallet",
  "/client-download": "breadcrumbs.clientDownload",
  "/me": "breadcrumbs.me",
};

const MOCK_INTERVIEW_PREFIX = "/mock-interview/";

/** The title of a path, as the crumbs and the phone top bar show it; `source` is the current query's. */
export function resolveRouteTitle(path: string, source?: string | null): RouteTitle {
  if (/^\/resume\/\d+$/.test(path)) return { key: "breadcrumbs.resumeDetail" };
  if (source === WRITTEN_TEST_SOURCE) {
    if (path === "/interview") return { key: "breadcrumbs.writtenTest" };
    if (/^\/interview\/\d+$/.test(path)) return { key: "breadcrumbs.writtenTestDetail" };
  }
  if (/^\/interview\/\d+$/.test(path)) return { key: "breadcrumbs.interviewDetail" };
  if (/^\/mock-interview-record\/\d+$/.test(path)) return { key: "breadcrumbs.mockInterviewDetail" };
  if (path === "/mock-interview-start") return { key: "breadcrumbs.mockInterviewStart" };
  if (/^\/prediction\/\d+$/.test(path)) return { key: "nav.prediction" };
  if (path.startsWith(MOCK_INTERVIEW_PREFIX) && path.length > MOCK_INTERVIEW_PREFIX.length) {
    try {
      return { text: decodeURIComponent(path.slice(MOCK_INTERVIEW_PREFIX.length)) };
    } catch {
      return { key: "breadcrumbs.mockInterviewDetail" };
    }
  }
  if (/^\/knowledge\/\d+$/.test(path)) return { key: "breadcrumbs.knowledgeDetail" };
  if (/^\/hotwords\/\d+$/.test(path)) return { key: "breadcrumbs.hotwordsDetail" };
  if (path.startsWith("/sync")) return { key: "breadcrumbs.sync" };
  const exact = EXACT_TITLES[path];
  return exact ? { key: exact } : { text: path };
}

export function routeTitleText(title: RouteTitle, t: (key: string) => string): string {
  return "key" in title ? t(title.key) : title.text;
}

function isUnder(path: string, base: string): boolean {
  return path.startsWith(`${base}/`);
}

/** Where the phone top bar's back button leads, or null when the page has no way back. */
export function resolveMobileBackTarget(path: string, search: string): string | null {
  if (path === "/" || path === "/home" || isTabRoute(path)) return null;
  if (path === "/interview/start") return "/copilot?tab=interview";
  if (path === "/resume/diagnosis-detail") {
    const current = query(search);
    const target = new URLSearchParams({ [HIDE_BOTTOM_TAB_PARAM]: "true" });
    const resumeId = current.get("resumeId");
    if (resumeId !== null) target.set("resumeId", resumeId);
    const next = hasFromMeFlag(search) ? withFromMeSearch(`?${target}`) : `?${target}`;
    return `/resume/diagnosis-history${next}`;
  }
  if (path === "/resume/prediction" || path === "/resume/diagnose" || path === "/resume/diagnosis-history") {
    return keepFromMe(search, "/resume");
  }
  if (isUnder(path, "/mock-interview-record") || isUnder(path, "/mock-interview")) {
    return keepFromMe(search, "/mock-interview");
  }
  for (const base of ["/resume", "/knowledge", "/hotwords"]) {
    if (isUnder(path, base)) return keepFromMe(search, base);
  }
  if (hasFromMeFlag(search)) return "/me";
  if (["/interview", "/written-test", "/mock-interview", "/mock-interview-record", "/mock-interview-start"].includes(path)) {
    return "/copilot";
  }
  if (["/resume", "/knowledge", "/hotwords", "/client-download", "/share", "/commission-wallet"].includes(path)) {
    return "/me";
  }
  return "/home";
}

export interface Crumb {
  title: RouteTitle;
  /** Null for the current page (and for Home while on the home page). */
  to: string | null;
}

/** Home, then one crumb per prefix of the path; the last is the current page. */
export function buildBreadcrumbs(path: string, search: string): Crumb[] {
  const source = query(search).get("source");
  const crumbs: Crumb[] = [{ title: { key: "breadcrumbs.home" }, to: path === "/home" ? null : "/" }];
  const segments = path.split("/").filter(Boolean);
  segments.forEach((_, index) => {
    const prefix = `/${segments.slice(0, index + 1).join("/")}`;
    // The home page is already the first crumb.
    if (prefix === "/home") return;
    const last = index === segments.length - 1;
    let to: string | null = last ? null : prefix;
    if (to === "/interview" && isWrittenTestSession(path, search)) to = "/written-test";
    crumbs.push({ title: resolveRouteTitle(prefix, source), to });
  });
  return crumbs;
}
