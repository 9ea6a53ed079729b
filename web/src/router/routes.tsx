import { lazy, Suspense, type ComponentType, type LazyExoticComponent } from "react";
import { Outlet, useLocation, type RouteObject } from "react-router-dom";
import { devPageModules } from "./devRoutes";
import { Navigate } from "./navigation";
import { REDIRECTS } from "./redirects";
import { buildPageTable, readModalKey } from "./routeTable";

export type PageModule = { default: ComponentType };
export type PageLoader = () => Promise<PageModule>;

function RootRoute({
  Layout,
  modals,
}: {
  Layout: LazyExoticComponent<ComponentType> | null;
  modals: Map<string, LazyExoticComponent<ComponentType>>;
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
  modules: Record<string, PageLoader>,
  { base, redirects = {} }: { base?: string; redirects?: Readonly<Record<string, string>> } = {},
): RouteObject[] {
  const table = buildPageTable(modules, base);
  const Layout = table.layout ? lazy(table.layout) : null;
  const modals = new Map([...table.modals].map(([key, load]) => [key, lazy(load)] as const));
  const children: RouteObject[] = table.pages.map(({ path, module }) => {
    const Page = lazy(module);
    return path === "/" ? { index: true, element: <Page /> } : { path, element: <Page /> };
  });
  for (const [path, to] of Object.entries(redirects)) {
    if (table.pages.some((page) => page.path === path)) throw new Error(`${path} is both a page and a redirect`);
    children.push({ path, element: <Navigate to={to} replace /> });
  }
  children.push({ path: "*", element: <Unmatched /> });
  return [{ element: <RootRoute Layout={Layout} modals={modals} />, children }];
}

const pageModules = import.meta.glob<PageModule>(["../pages/**/*.tsx", "!../pages/**/*.test.tsx"]);

export const appRoutes = createRouteTree({ ...pageModules, ...devPageModules }, { redirects: REDIRECTS });
