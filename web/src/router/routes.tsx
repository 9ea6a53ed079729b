import { createElement, lazy, Suspense, type ComponentType } from "react";
import { matchPath, matchRoutes, Outlet, useLocation, type RouteObject } from "react-router-dom";
import { devPageModules } from "./devRoutes";
import { Navigate } from "./navigation";
import { REDIRECTS } from "./redirects";
import { buildPageTable, readModalKey } from "./routeTable";

export type PageModule = { default: ComponentType };
export type PageLoader = () => Promise<PageModule>;
/** A page file as the route table is given it: loaded on demand, or already part of the bundle. */
export type PageSource = PageLoader | PageModule;

/**
 * A lazily loaded page that can be asked to load ahead of its first render, and that renders
 * without suspending once it has loaded (a plain lazy component suspends once even then).
 */
export interface PreloadablePage {
  Page: ComponentType;
  preload: () => Promise<PageModule>;
}

export function preloadablePage(source: PageSource): PreloadablePage {
  if (typeof source !== "function") {
    const Loaded = source.default;
    return { Page: Loaded, preload: () => Promise.resolve(source) };
  }
  const load = source;
  let loaded: ComponentType | null = null;
  let loading: Promise<PageModule> | null = null;
  const preload = () =>
    (loading ??= load().then((module) => {
      loaded = module.default;
      return module;
    }));
  const Lazy = lazy(preload);
  function Page() {
    return loaded ? createElement(loaded) : <Lazy />;
  }
  return { Page, preload };
}

/** What a route of the tree needs to load before it can show: its page, or where it redirects. */
type RouteHandle = { preload?: () => Promise<unknown>; redirect?: string };

function RootRoute({
  Layout,
  modals,
}: {
  Layout: ComponentType | null;
  modals: Map<string, ComponentType>;
}) {
  const location = useLocation();
  const Modal = modals.get(readModalKey(location.state));
  return (
    <>
      <Suspense fallback={null}>{Layout ? <Layout /> : <Outlet />}</Suspense>
      {/* A boundary of its own: a modal loading on first use must not blank the page under it. */}
      <Suspense fallback={null}>{Modal ? <Modal /> : null}</Suspense>
    </>
  );
}

function Unmatched() {
  return null;
}

/**
 * One root route (layout plus modal outlet) whose children are the page files and the
 * redirects. The order of the children does not matter: the router ranks static segments above
 * parameters.
 */
export function createRouteTree(
  modules: Record<string, PageSource>,
  { base, redirects = {} }: { base?: string; redirects?: Readonly<Record<string, string>> } = {},
): RouteObject[] {
  const table = buildPageTable(modules, base);
  const layout = table.layout ? preloadablePage(table.layout) : null;
  const modals = new Map([...table.modals].map(([key, source]) => [key, preloadablePage(source).Page] as const));
  const children: RouteObject[] = table.pages.map(({ path, module }) => {
    const { Page, preload } = preloadablePage(module);
    const handle: RouteHandle = { preload };
    return path === "/" ? { index: true, element: <Page />, handle } : { path, element: <Page />, handle };
  });
  for (const [path, to] of Object.entries(redirects)) {
    if (table.pages.some((page) => page.path === path)) throw new Error(`${path} is both a page and a redirect`);
    children.push({ path, element: <Navigate to={to} replace />, handle: { redirect: to } satisfies RouteHandle });
  }
  children.push({ path: "*", element: <Unmatched /> });
  return [
    {
      element: <RootRoute Layout={layout?.Page ?? null} modals={modals} />,
      handle: { preload: layout?.preload } satisfies RouteHandle,
      children,
    },
  ];
}

// The desktop window opens on the home page: its layout and page come with the entry, so the first
// screen renders in one pass as soon as the entry has run, with nothing left to fetch. Every other
// page loads when it is first shown (or ahead of that, see preloadRoute).
const firstScreenPages = import.meta.glob<PageModule>(["../pages/_app.tsx", "../pages/home/index.tsx"], { eager: true });
const otherPages = import.meta.glob<PageModule>([
  "../pages/**/*.tsx",
  "!../pages/**/*.test.tsx",
  "!../pages/_app.tsx",
  "!../pages/home/index.tsx",
]);

export const appRoutes = createRouteTree({ ...otherPages, ...firstScreenPages, ...devPageModules }, { redirects: REDIRECTS });

type RedirectRule = { from: string; to: string };

const redirectRules = new WeakMap<RouteObject[], RedirectRule[]>();

// The tree's redirects, read once per tree. Matching an address against these few static paths
// gives the same answer as matching it against the whole tree (a static path outranks every
// parameter and the splat, and no page shares a redirect's path), without flattening and ranking
// every route again: the page looks up its opening address several times before its first render.
function redirectsOf(routes: RouteObject[]): RedirectRule[] {
  let rules = redirectRules.get(routes);
  if (!rules) {
    const found: RedirectRule[] = [];
    const visit = (list: RouteObject[], base: string) => {
      for (const route of list) {
        const path =
          route.path === undefined
            ? base
            : route.path.startsWith("/")
              ? route.path
              : `${base.replace(/\/$/, "")}/${route.path}`;
        const to = (route.handle as RouteHandle | undefined)?.redirect;
        if (to !== undefined && route.path !== undefined) found.push({ from: path, to });
        if (route.children) visit(route.children, path);
      }
    };
    visit(routes, "/");
    rules = found;
    redirectRules.set(routes, rules);
  }
  return rules;
}

/** Where the address `pathname` ends once its redirects are followed (itself when it has none). */
export function followRedirects(routes: RouteObject[], pathname: string): string {
  const rules = redirectsOf(routes);
  const seen = new Set<string>();
  let path = pathname;
  while (!seen.has(path)) {
    seen.add(path);
    const next = rules.find(({ from }) => matchPath({ path: from, end: true }, path))?.to;
    if (next === undefined) break;
    path = next;
  }
  return path;
}

/**
 * Starts loading everything the page at `pathname` shows (the layout and the page, following
 * redirects), all at once: rendering alone would load them one level after another.
 */
export function preloadRoute(routes: RouteObject[], pathname: string): void {
  for (const { route } of matchRoutes(routes, followRedirects(routes, pathname)) ?? []) {
    // A failed load shows when the page renders.
    (route.handle as RouteHandle | undefined)?.preload?.().catch(() => undefined);
  }
}
