/**
 * File-name rules of the page folder: `pages/a/[id].tsx` is the route "/a/:id",
 * `[...path]` the splat, `index` its folder, `_app` the root layout and `+name` a modal
 * addressed as "/name" through the location state.
 */

export type PageFile =
  | { kind: "layout" }
  | { kind: "page"; path: string }
  | { kind: "modal"; key: string };

/** `file` is relative to the pages folder, with or without "./" and its extension. */
export function classifyPageFile(file: string): PageFile {
  const name = file.replace(/^\.?\//, "").replace(/\.(tsx|ts|jsx|js)$/, "");
  const segments = name.split("/");
  const last = segments[segments.length - 1];

  if (name === "_app") return { kind: "layout" };
  if (last.startsWith("+")) return { kind: "modal", key: `/${last.slice(1)}` };

  const parts = segments
    .filter((segment, index) => !(segment === "index" && index === segments.length - 1))
    .map((segment) => {
      const bracketed = /^\[(\.\.\.)?([^\]]+)\]$/.exec(segment);
      if (!bracketed) return segment;
      return bracketed[1] ? "*" : `:${bracketed[2]}`;
    });
  return { kind: "page", path: `/${parts.join("/")}` };
}

export interface PageTable<T> {
  layout: T | null;
  pages: { path: string; file: string; module: T }[];
  modals: Map<string, T>;
}

/** Sorts the folder's files into the layout, page routes and modals. */
export function buildPageTable<T>(modules: Record<string, T>, base = "../pages/"): PageTable<T> {
  const table: PageTable<T> = { layout: null, pages: [], modals: new Map() };
  // A plain comparison: the order only has to be stable, and a collator is slow to start.
  for (const [path, module] of Object.entries(modules).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
    const file = path.startsWith(base) ? path.slice(base.length) : path;
    const entry = classifyPageFile(file);
    if (entry.kind === "layout") table.layout = module;
    else if (entry.kind === "modal") table.modals.set(entry.key, module);
    else table.pages.push({ path: entry.path, file, module });
  }
  return table;
}

/** Fills ":name" segments of a pattern; a missing parameter is an error, not "undefined" in the address. */
export function fillPattern(pattern: string, params?: Record<string, string | number | undefined>): string {
  return pattern.replace(/:([A-Za-z_][\w]*)/g, (_, name: string) => {
    const value = params?.[name];
    if (value === undefined || value === "") throw new Error(`Route ${pattern} needs the parameter "${name}"`);
    return encodeURIComponent(String(value));
  });
}

/** The modal key held in the location state, or "" when none is open. */
export function readModalKey(state: unknown): string {
  if (typeof state !== "object" || state === null) return "";
  const modal = (state as { modal?: unknown }).modal;
  return typeof modal === "string" ? modal : "";
}
