import { forwardRef, useCallback, useMemo } from "react";
import {
  Link as RouterLink,
  Navigate as RouterNavigate,
  useLocation,
  useNavigate as useRouterNavigate,
  useParams as useRouterParams,
  type LinkProps as RouterLinkProps,
  type NavigateOptions as RouterNavigateOptions,
} from "react-router-dom";
import { fillPattern, readModalKey } from "./routeTable";

export type RouteParams = Record<string, string | number | undefined>;
export type RouteTarget = string | { pathname?: string; search?: string; hash?: string };
export type ResolvedTarget = { pathname: string; search: string; hash: string };

/** A pattern such as "/interview/:slug?source=x", or a location object, filled from `params`. */
export function resolveTarget(to: RouteTarget, params?: RouteParams): ResolvedTarget {
  if (typeof to === "string") {
    const cut = to.search(/[?#]/);
    const path = cut === -1 ? to : to.slice(0, cut);
    const rest = cut === -1 ? "" : to.slice(cut);
    const hashAt = rest.indexOf("#");
    return {
      pathname: fillPattern(path, params),
      search: hashAt === -1 ? rest : rest.slice(0, hashAt),
      hash: hashAt === -1 ? "" : rest.slice(hashAt),
    };
  }
  return {
    pathname: fillPattern(to.pathname ?? "/", params),
    search: to.search ?? "",
    hash: to.hash ?? "",
  };
}

export type LinkProps = Omit<RouterLinkProps, "to"> & { to: RouteTarget; params?: RouteParams };

export const Link = forwardRef<HTMLAnchorElement, LinkProps>(function Link({ to, params, ...rest }, ref) {
  return <RouterLink ref={ref} to={resolveTarget(to, params)} {...rest} />;
});

export function Navigate({
  to,
  params,
  ...options
}: { to: RouteTarget; params?: RouteParams } & RouterNavigateOptions) {
  return <RouterNavigate to={resolveTarget(to, params)} {...options} />;
}

export type NavigateOptions = RouterNavigateOptions & { params?: RouteParams };

export function useNavigate() {
  const navigate = useRouterNavigate();
  return useCallback(
    (to: RouteTarget | number, options: NavigateOptions = {}) => {
      if (typeof to === "number") {
        navigate(to);
        return;
      }
      const { params, ...rest } = options;
      navigate(resolveTarget(to, params), rest);
    },
    [navigate],
  );
}

export type AppRouteParams = { slug?: string; id?: string; recordId?: string; "*"?: string };

export function useParams(): AppRouteParams {
  return useRouterParams() as AppRouteParams;
}

export type ModalNavigateOptions = Omit<RouterNavigateOptions, "state"> & {
  /** Open over this route instead of the current path. */
  at?: string;
  params?: RouteParams;
  state?: Record<string, unknown>;
  /**
   * Keep the current query (ignored with `at`). For modals over a page whose query picks what it
   * shows, such as a tab, so the page under the dialog does not change. `close` keeps it by default.
   */
  keepSearch?: boolean;
};

/**
 * Modals live in the location state, so Back closes them and the page underneath stays
 * mounted. Other state fields are carried over untouched.
 */
export function useModals() {
  const navigate = useRouterNavigate();
  const location = useLocation();
  const current = readModalKey(location.state);

  const go = useCallback(
    (modal: string, { at, params, state, keepSearch, ...rest }: ModalNavigateOptions = {}) => {
      const pathname = at ? fillPattern(at, params) : location.pathname;
      const search = !at && keepSearch ? location.search : "";
      const previous = typeof location.state === "object" && location.state !== null ? location.state : {};
      navigate({ pathname, search }, { ...rest, state: { ...previous, ...state, modal } });
    },
    [navigate, location.pathname, location.search, location.state],
  );

  const open = useCallback((key: string, options?: ModalNavigateOptions) => go(key, options), [go]);
  // Closing keeps whatever query the modal's entry has: a modal opened without the query already
  // dropped it, and one opened with it must not lose it, whichever dialog asks to close.
  const close = useCallback((options?: ModalNavigateOptions) => go("", { keepSearch: true, ...options }), [go]);

  return useMemo(() => ({ current, open, close }), [current, open, close]);
}
