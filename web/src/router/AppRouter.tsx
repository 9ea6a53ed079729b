import { RouterProvider, createBrowserRouter } from "react-router-dom";
import { appRoutes, followRedirects } from "./routes";

export const ROUTER_FUTURE = {
  v7_relativeSplatPath: true,
  v7_fetcherPersist: true,
  v7_normalizeFormMethod: true,
  v7_partialHydration: true,
  v7_skipActionErrorRevalidation: true,
} as const;

// One history for the page's lifetime: created when the bundle loads, not per render.
const router = createBrowserRouter(appRoutes, { future: ROUTER_FUTURE });

export function AppRouter() {
  return <RouterProvider router={router} future={{ v7_startTransition: true }} />;
}

/**
 * Sends a bare or retired opening address on to its page before the first render, so the first
 * screen renders once, at its own address, rather than the redirect first and the page in a second
 * pass. Like the redirect routes it replaces the history entry and keeps no query: call it once the
 * start-up steps that read the opening address's query are done.
 */
export async function settleOpeningAddress(): Promise<void> {
  const { pathname } = router.state.location;
  const target = followRedirects(appRoutes, pathname);
  if (target !== pathname) await router.navigate(target, { replace: true });
}
