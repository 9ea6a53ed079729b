import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { Outlet, RouterProvider, createMemoryRouter, matchRoutes, type NavigationType } from "react-router-dom";
import { getDefaultStore } from "jotai";
import { QueryClient } from "@tanstack/react-query";
import { AppProviders } from "@/app/AppProviders";
import { describe, expect, it } from "vitest";
import "@/i18n";
import { defineModal } from "./modals";
import { Link, useModals, useNavigate, useParams } from "./navigation";
import { classifyPageFile, fillPattern } from "./routeTable";
import { REDIRECTS } from "./redirects";
import { appRoutes, createRouteTree, followRedirects, preloadRoute, type PageLoader } from "./routes";

describe("page file names", () => {
  it.each([
    ["index.tsx", { kind: "page", path: "/" }],
    ["home/index.tsx", { kind: "page", path: "/home" }],
    ["interview/start.tsx", { kind: "page", path: "/interview/start" }],
    ["interview/[slug].tsx", { kind: "page", path: "/interview/:slug" }],
    ["sync/[recordId].tsx", { kind: "page", path: "/sync/:recordId" }],
    ["[...path].tsx", { kind: "page", path: "/*" }],
    ["resume/diagnosis-history.tsx", { kind: "page", path: "/resume/diagnosis-history" }],
    ["mock-interview-record/index.tsx", { kind: "page", path: "/mock-interview-record" }],
    ["index/index.tsx", { kind: "page", path: "/index" }],
    ["_app.tsx", { kind: "layout" }],
    ["+start-interview.tsx", { kind: "modal", key: "/start-interview" }],
    ["+delete-interview.tsx", { kind: "modal", key: "/delete-interview" }],
  ])("%s", (file, expected) => {
    expect(classifyPageFile(file)).toEqual(expected);
  });

  it("fills parameters and refuses a missing one", () => {
    expect(fillPattern("/interview/:slug", { slug: "a b/c" })).toBe("/interview/a%20b%2Fc");
    expect(() => fillPattern("/interview/:slug", {})).toThrow(/slug/);
  });
});

function renderAt(routes: Parameters<typeof createMemoryRouter>[0], entries: string[]) {
  const router = createMemoryRouter(routes, { initialEntries: entries, initialIndex: entries.length - 1 });
  const actions: NavigationType[] = [];
  router.subscribe((state) => actions.push(state.historyAction));
  // The app's layout reads the user and the window preferences: it needs the app's providers.
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <AppProviders queryClient={queryClient}>
      <RouterProvider router={router} />
    </AppProviders>,
  );
  return { router, actions };
}

// The first render compiles the lazily loaded layout and page, which can be slow in a busy test run.
const FIRST_LOAD = { timeout: 15_000 };
const FIRST_LOAD_TEST_MS = 20_000;

describe("the app's route table", () => {
  it.each(["/", "/en/interview", "/zh", "/no/such/page", "/language-test", "/mock-interview/test", "/websocket-test", "/spec"])(
    "%s ends on the home page without adding history",
    async (path) => {
      const { router, actions } = renderAt(appRoutes, [path]);
      expect(await screen.findByTestId("home-page", undefined, FIRST_LOAD)).toBeInTheDocument();
      expect(router.state.location.pathname).toBe("/home");
      expect(actions.length).toBeGreaterThan(0);
      expect(actions.every((action) => action === "REPLACE")).toBe(true);
    },
    FIRST_LOAD_TEST_MS,
  );

  it("starts loading an address's layout and page together, following redirects, each once", () => {
    const started: string[] = [];
    const never = (name: string): PageLoader => () => {
      started.push(name);
      return new Promise(() => {});
    };
    const routes = createRouteTree(
      { "../pages/_app.tsx": never("layout"), "../pages/home/index.tsx": never("home"), "../pages/me/index.tsx": never("me") },
      { redirects: { "/": "/home", "/old": "/" } },
    );
    preloadRoute(routes, "/old");
    expect([...started].sort()).toEqual(["home", "layout"]);
    preloadRoute(routes, "/me");
    preloadRoute(routes, "/home");
    expect([...started].sort()).toEqual(["home", "layout", "me"]);
  });

  it.each([
    "/",
    "/download",
    "/Download/",
    "/language-test",
    "/language-test/",
    "/home",
    "/home/",
    "/knowledge/42",
    "/download/extra",
    "/no-such-page",
  ])("follows the redirects of %s as the whole tree's matching would", (address) => {
    // What the router itself does with the address: the redirect of the route it matches, until none.
    const byTree = (start: string) => {
      const seen = new Set<string>();
      let path = start;
      while (!seen.has(path)) {
        seen.add(path);
        const next = matchRoutes(appRoutes, path)
          ?.map(({ route }) => (route.handle as { redirect?: string } | undefined)?.redirect)
          .find((redirect) => redirect !== undefined);
        if (next === undefined) break;
        path = next;
      }
      return path;
    };
    expect(followRedirects(appRoutes, address)).toBe(byTree(address));
  });

  it("stops at a redirect that loops back", () => {
    const routes = createRouteTree({}, { redirects: { "/a": "/b", "/b": "/a" } });
    expect(followRedirects(routes, "/a")).toBe("/a");
  });

  it("refuses an address that is both a page and a redirect", () => {
    const pages: Record<string, PageLoader> = { "../pages/old.tsx": async () => ({ default: () => null }) };
    expect(() => createRouteTree(pages, { redirects: { "/old": "/" } })).toThrow(/\/old is both a page and a redirect/);
  });

  it("renders the home page in place", async () => {
    const { router, actions } = renderAt(appRoutes, ["/home"]);
    expect(await screen.findByTestId("home-page", undefined, FIRST_LOAD)).toBeInTheDocument();
    expect(router.state.location.pathname).toBe("/home");
    expect(actions).toEqual([]);
  }, FIRST_LOAD_TEST_MS);
});

// Every address the app links to, with sample parameters.
const TABLE_PATHS = [
  "/home", "/copilot", "/interview", "/interview/start", "/interview/12", "/written-test", "/sync/12",
  "/knowledge", "/knowledge/create", "/knowledge/7", "/hotwords", "/hotwords/create", "/hotwords/7",
  "/resume", "/resume/3", "/resume/diagnose", "/resume/diagnosis-history", "/resume/diagnosis-detail",
  "/resume/prediction", "/prediction", "/prediction/5", "/mock-interview", "/mock-interview/abc",
  "/mock-interview-start", "/mock-interview-record", "/mock-interview-record/9", "/charge", "/my-entitlements",
  "/share", "/commission-wallet", "/client-download", "/me",
];

describe("every address of the table has a page of its own", () => {
  it("/charge is the charge page", async () => {
    renderAt(appRoutes, ["/charge"]);
    expect(await screen.findByTestId("charge-page", undefined, FIRST_LOAD)).toBeInTheDocument();
    expect(screen.queryByTestId("not-available-yet")).toBeNull();
  }, FIRST_LOAD_TEST_MS);

  it.each(TABLE_PATHS)("%s", (path) => {
    const leaf = matchRoutes(appRoutes, path)?.at(-1)?.route;
    expect(leaf?.path).not.toBe("*");
    expect(leaf?.path).not.toBe("/*");
    expect(Object.keys(REDIRECTS)).not.toContain(leaf?.path);
  });
});

// A small page folder exercising ranking and modals with the same route builder.
const startInterview = defineModal<{ position: string }>("/start-interview", { position: "" });

function CopilotPage() {
  const [count, setCount] = useState(0);
  const openStart = startInterview.useOpen();
  const navigate = useNavigate();
  return (
    <div>
      <button onClick={() => setCount((c) => c + 1)}>count {count}</button>
      <button onClick={() => openStart({ position: "Backend" }, { state: { keep: "me" } })}>open</button>
      <button onClick={() => openStart({ position: "QA" }, { keepSearch: true })}>open in place</button>
      <button onClick={() => navigate("/interview/:slug", { params: { slug: 42 } })}>go</button>
      <Link to="/interview/start">start page</Link>
    </div>
  );
}

function StartInterviewModal() {
  const { position } = startInterview.useProps();
  const { close } = useModals();
  return (
    <div role="dialog">
      start {position || "(empty)"}
      <button onClick={() => close()}>close</button>
    </div>
  );
}

function SessionPage() {
  return <div>session {useParams().slug}</div>;
}

const fixture: Record<string, PageLoader> = {
  "../pages/_app.tsx": async () => ({ default: () => <div data-testid="layout"><Outlet /></div> }),
  "../pages/copilot/index.tsx": async () => ({ default: CopilotPage }),
  "../pages/interview/start.tsx": async () => ({ default: () => <div>start page</div> }),
  "../pages/interview/[slug].tsx": async () => ({ default: SessionPage }),
  "../pages/+start-interview.tsx": async () => ({ default: StartInterviewModal }),
};

describe("ranking and modal routes", () => {
  it.each([
    ["/interview/start", "start page"],
    ["/interview/1234", "session 1234"],
  ])("%s shows %s", async (path, text) => {
    renderAt(createRouteTree(fixture), [path]);
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.getByTestId("layout")).toBeInTheDocument();
  });

  it("opens a modal over the page through the location state; Back and close both close it", async () => {
    const { router } = renderAt(createRouteTree(fixture), ["/copilot?tab=interview"]);
    fireEvent.click(await screen.findByText("count 0"));
    fireEvent.click(screen.getByText("open"));

    expect(await screen.findByRole("dialog")).toHaveTextContent("start Backend");
    expect(router.state.location.pathname).toBe("/copilot");
    expect(router.state.location.search).toBe("");
    expect(router.state.location.state).toEqual({ keep: "me", modal: "/start-interview" });
    expect(screen.getByText("count 1")).toBeInTheDocument();

    await act(() => router.navigate(-1));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(router.state.location.search).toBe("?tab=interview");

    fireEvent.click(screen.getByText("open"));
    fireEvent.click(await screen.findByText("close"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(router.state.location.state).toEqual({ keep: "me", modal: "" });
    expect(screen.getByText("count 1")).toBeInTheDocument();
  });

  it("keeps the query under a modal when asked, so a tab chosen by the query stays", async () => {
    const { router } = renderAt(createRouteTree(fixture), ["/copilot?tab=written"]);
    fireEvent.click(await screen.findByText("open in place"));
    expect(await screen.findByRole("dialog")).toHaveTextContent("start QA");
    expect(router.state.location).toMatchObject({ pathname: "/copilot", search: "?tab=written" });

    fireEvent.click(screen.getByText("close"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(router.state.location).toMatchObject({ pathname: "/copilot", search: "?tab=written", state: { modal: "" } });
  });

  it("draws no modal for an unknown key, and empty props after a reload", async () => {
    // A reload starts with fresh atoms while the history state survives.
    getDefaultStore().set(startInterview.propsAtom, { position: "" });
    const router = createMemoryRouter(createRouteTree(fixture), {
      initialEntries: [{ pathname: "/copilot", state: { modal: "/nope" } }],
    });
    render(<RouterProvider router={router} />);
    expect(await screen.findByText("count 0")).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).toBeNull();

    await act(() => router.navigate("/copilot", { state: { modal: "/start-interview" } }));
    expect(await screen.findByRole("dialog")).toHaveTextContent("start (empty)");
  });

  it("navigates by filled pattern and links to static routes", async () => {
    const { router } = renderAt(createRouteTree(fixture), ["/copilot"]);
    fireEvent.click(await screen.findByText("go"));
    expect(await screen.findByText("session 42")).toBeInTheDocument();
    await act(() => router.navigate(-1));
    fireEvent.click(await screen.findByText("start page", { selector: "a" }));
    expect(await screen.findByText("start page", { selector: "div" })).toBeInTheDocument();
  });
});
