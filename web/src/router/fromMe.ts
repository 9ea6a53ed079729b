/**
 * The query `from=me` marks a navigation that began on the account page, so that back buttons
 * and the bottom tabs lead back there. These helpers are the one way to read and carry it.
 */

export const FROM_ME_KEY = "from";
export const FROM_ME_VALUE = "me";

function params(search: string): URLSearchParams {
  return new URLSearchParams(search.startsWith("?") ? search.slice(1) : search);
}

export function hasFromMeFlag(search: string): boolean {
  return params(search).get(FROM_ME_KEY) === FROM_ME_VALUE;
}

/** "?" and the query with `from=me` set (other parameters kept). */
export function withFromMeSearch(search: string): string {
  const query = params(search);
  query.set(FROM_ME_KEY, FROM_ME_VALUE);
  return `?${query}`;
}

/** Adds `from=me` to a path that may already carry a query or a fragment. */
export function withFromMePath(path: string): string {
  const hashAt = path.indexOf("#");
  const hash = hashAt === -1 ? "" : path.slice(hashAt);
  const beforeHash = hashAt === -1 ? path : path.slice(0, hashAt);
  const queryAt = beforeHash.indexOf("?");
  const pathname = queryAt === -1 ? beforeHash : beforeHash.slice(0, queryAt);
  const search = queryAt === -1 ? "" : beforeHash.slice(queryAt);
  return `${pathname}${withFromMeSearch(search)}${hash}`;
}

/** The target path, marked only when the current address is marked. */
export function keepFromMe(currentSearch: string, targetPath: string): string {
  return hasFromMeFlag(currentSearch) ? withFromMePath(targetPath) : targetPath;
}

export interface LocationLike {
  pathname: string;
  search?: string;
}

export function keepFromMeLocation<T extends LocationLike>(currentSearch: string, location: T): T {
  if (!hasFromMeFlag(currentSearch)) return location;
  return { ...location, search: withFromMeSearch(location.search ?? "") };
}
