import { RouterProvider, createBrowserRouter } from "react-router-dom";
import { appRoutes, followRedirects } from "./routes";

export const ROUTER_FUTURE = {
  v7_relativeSplatPath: true,
  v7_fetcherPersist: true,
  v7_normalizeFormMethod: true,
  v7_partialHydration: true,
  v7_skipActionErrorRevalidation: true,
} as const;

// One history for the page's lifetime, created by the first render: by then the opening address
// is settled, so the router starts where the first screen is instead of matching the address twice.
let router: ReturnType<typeof createBrowserRouter> | null = null;

function appRouter() {
  return (router ??= createBrowserRouter(appRoutes, { future: ROUTER_FUTURE }));
}

export function AppRouter() {
  return <RouterProvider router={appRouter()} future={{ v7_startTransition: true }} />;
}

/**
 * Sends a bare or retired opening address on to its page before the first render, so the first
 * screen renders once, at its own address, rather than the redirect first and the page in a second
 * pass. Like the redirect routes it replaces the history entry and keeps no query: call it once the
 * start-up steps that read the opening address's query are done.
 */
export async function settleOpeningAddress(): Promise<void> {
  const pathname = router ? router.state.location.pathname : window.location.pathname;
  const target = followRedirects(appRoutes, pathname);
  if (target === pathname) return;
  // Before the router exists the entry is replaced as a fresh page's would be: no state to carry.
  if (router) await router.navigate(target, { replace: true });
  else window.history.replaceState(null, "", target);
}
