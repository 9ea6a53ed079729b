/**
 * What the user has asked the record list for. Every change that alters which records match
 * returns to the first page; a change that alters nothing keeps the very same state object, so no
 * new request goes out.
 */
import { getPageCount } from "@/lib/pagination";
import { RECORD_LIST_PAGE_SIZE, type RecordSortOrder, type RecordStatusFilter } from "./recordListModel";

export interface RecordListFilters {
  /** The search field as typed. */
  searchText: string;
  /** The trimmed search the query uses. */
  keyword: string;
  status: RecordStatusFilter;
  sortOrder: RecordSortOrder;
  /** Zero-based. */
  pageIndex: number;
}

export const INITIAL_RECORD_LIST_FILTERS: RecordListFilters = {
  searchText: "",
  keyword: "",
  status: "all",
  sortOrder: "desc",
  pageIndex: 0,
};

export type RecordListAction =
  | { type: "type"; text: string }
  | { type: "applySearch" }
  | { type: "status"; status: RecordStatusFilter }
  | { type: "toggleSort" }
  | { type: "page"; pageIndex: number }
  | { type: "count"; count: number }
  | { type: "reset" };

export function recordListReducer(state: RecordListFilters, action: RecordListAction): RecordListFilters {
  switch (action.type) {
    case "type":
      return action.text === state.searchText ? state : { ...state, searchText: action.text };
    case "applySearch": {
      const keyword = state.searchText.trim();
      return keyword === state.keyword ? state : { ...state, keyword, pageIndex: 0 };
    }
    case "status":
      return action.status === state.status ? state : { ...state, status: action.status, pageIndex: 0 };
    case "toggleSort":
      return { ...state, sortOrder: state.sortOrder === "desc" ? "asc" : "desc", pageIndex: 0 };
    case "page": {
      const pageIndex = Math.max(0, Math.floor(action.pageIndex));
      return pageIndex === state.pageIndex ? state : { ...state, pageIndex };
    }
    case "count": {
      // A reply for a page past the end (the last row of the last page was deleted) moves back.
      const last = getPageCount(action.count, RECORD_LIST_PAGE_SIZE) - 1;
      return state.pageIndex > last ? { ...state, pageIndex: last } : state;
    }
    case "reset":
      return { ...state, searchText: "", keyword: "", status: "all", pageIndex: 0 };
  }
}

export function hasActiveFilter(state: RecordListFilters): boolean {
  return state.keyword !== "" || state.status !== "all";
}
