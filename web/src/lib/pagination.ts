export const DEFAULT_PAGE_SIZE = 10;

function isPositiveFinite(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value) && value > 0;
}

export function getPageCount(total: number, size: number = DEFAULT_PAGE_SIZE): number {
  if (!isPositiveFinite(total)) return 1;
  const floored = isPositiveFinite(size) ? Math.floor(size) : DEFAULT_PAGE_SIZE;
  // A size below 1 floors to 0; dividing by it would give Infinity pages.
  const pageSize = floored > 0 ? floored : DEFAULT_PAGE_SIZE;
  return Math.max(1, Math.ceil(total / pageSize));
}

/** A run of consecutive one-based page numbers around the current page. */
export function getPageWindow(currentPage: number, totalPages: number, maxItems = 5): number[] {
  const total = Math.max(1, Math.floor(Number.isFinite(totalPages) ? totalPages : 1));
  const size = Math.max(1, Math.floor(Number.isFinite(maxItems) ? maxItems : 5));
  const requested = Math.floor(Number.isFinite(currentPage) ? currentPage : 1);
  const current = Math.min(total, Math.max(1, requested));
  const count = Math.min(total, size);
  const half = Math.floor(count / 2);
  const start = Math.min(Math.max(1, current - half), Math.max(1, total - count + 1));
  return Array.from({ length: count }, (_, index) => start + index);
}
