import { RouterProvider, createBrowserRouter } from "react-router-dom";
import { appRoutes } from "./routes";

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
