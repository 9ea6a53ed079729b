import { describe, expect, it } from "vitest";
import {
  buildRecordListParams,
  durationTone,
  formatRecordPoints,
  isRecordSyncable,
  pointsTone,
  recordActionKey,
  recordDurationSeconds,
} from "./recordListModel";
import { INITIAL_RECORD_LIST_FILTERS, recordListReducer, type RecordListFilters } from "./recordListState";

describe("a record's status", () => {
  it.each([
    [1, true, "recordList.action.continue"],
    [4, true, "recordList.action.continue"],
    [3, true, "recordList.action.enter"],
    [2, false, "recordList.action.details"],
    [9, false, "recordList.action.details"],
    [7, true, "recordList.action.details"],
  ])("%i: syncable %s, first button %s", (status, syncable, key) => {
    expect(isRecordSyncable(status)).toBe(syncable);
    expect(recordActionKey(status)).toBe(key);
  });
});

describe("durations and credits", () => {
  it.each([
    ["duration 0 wins over consume_time", { duration: 0, consume_time: 300 }, 0],
    ["consume_time when duration is missing", { consume_time: 300 }, 300],
    ["0 when neither is there", {}, 0],
    ["never below 0", { duration: -20 }, 0],
    ["consume_time when duration is not a number", { duration: "12", consume_time: 40 }, 40],
  ])("takes %s", (_case, entry, seconds) => {
    expect(recordDurationSeconds(entry as never)).toBe(seconds);
  });

  it.each([
    [1799, "orange"],
    [1800, "blue"],
    [5400, "blue"],
    [5401, "green"],
  ])("a duration of %i s reads %s", (seconds, tone) => {
    expect(durationTone(seconds)).toBe(tone);
  });

  it.each([
    [300, "5", "orange"],
    [125, "2.1", "orange"],
    [120, "2", "orange"],
    [0, "0", "orange"],
    [undefined, "0", "orange"],
    [1800, "30", "blue"],
    [5400, "90", "blue"],
    // 90.008 minutes: rounds to 90 but is above 90.
    [5400.5, "90", "green"],
  ])("%s s of use are %s credits, %s", (seconds, points, tone) => {
    expect(formatRecordPoints(seconds)).toBe(points);
    expect(pointsTone(seconds)).toBe(tone);
  });
});

describe("the list query", () => {
  it("leaves out an empty keyword and the 'all' status", () => {
    expect(
      buildRecordListParams({ pageIndex: 0, mode: "interview", keyword: "", status: "all", sortOrder: "desc" }),
    ).toEqual({ page: 1, size: 10, type: 1, sort_order: "desc" });
  });

  it("sends every chosen filter", () => {
    expect(
      buildRecordListParams({ pageIndex: 2, mode: "writtenTest", keyword: "Acme", status: 3, sortOrder: "asc" }),
    ).toEqual({ page: 3, size: 10, type: 2, keyword: "Acme", status: 3, sort_order: "asc" });
  });
});

describe("the list's filters", () => {
  const onPage = (pageIndex: number, extra: Partial<RecordListFilters> = {}): RecordListFilters => ({
    ...INITIAL_RECORD_LIST_FILTERS,
    pageIndex,
    ...extra,
  });

  it("applies a typed keyword trimmed, from the first page", () => {
    const typed = recordListReducer(onPage(2), { type: "type", text: "  Acme " });
    expect(recordListReducer(typed, { type: "applySearch" })).toMatchObject({ keyword: "Acme", pageIndex: 0 });
  });

  it("keeps the same state when blanks around the same keyword change nothing", () => {
    const state = onPage(2, { searchText: " Acme  ", keyword: "Acme" });
    expect(recordListReducer(state, { type: "applySearch" })).toBe(state);
  });

  it.each([
    ["a new status", { type: "status", status: 2 } as const],
    ["the sort order", { type: "toggleSort" } as const],
  ])("goes back to the first page on %s", (_case, action) => {
    expect(recordListReducer(onPage(3), action).pageIndex).toBe(0);
  });

  it("toggles between newest and oldest first", () => {
    const once = recordListReducer(INITIAL_RECORD_LIST_FILTERS, { type: "toggleSort" });
    expect(once.sortOrder).toBe("asc");
    expect(recordListReducer(once, { type: "toggleSort" }).sortOrder).toBe("desc");
  });

  it.each([
    ["to the last page when a reply shows fewer pages", 2, 20, 1],
    ["to the first page when nothing is left", 2, 0, 0],
    ["nowhere while the page exists", 2, 21, 2],
  ])("moves %s", (_case, pageIndex, count, expected) => {
    expect(recordListReducer(onPage(pageIndex), { type: "count", count }).pageIndex).toBe(expected);
  });

  it("resets search and status but keeps the sort order", () => {
    const state = onPage(4, { searchText: "x", keyword: "x", status: 1, sortOrder: "asc" });
    expect(recordListReducer(state, { type: "reset" })).toEqual({ ...INITIAL_RECORD_LIST_FILTERS, sortOrder: "asc" });
  });
});
