import { describe, expect, it } from "vitest";
import { getMockRecordLink, getPositionEmoji, mockPoints, pagerPages } from "./mockRecords";

describe("mock records", () => {
  it.each([
    [{ start_time: 1000, end_time: 1000 + 9 * 60 }, 4.5],
    [{ start_time: 1000, end_time: 1000 + 24 * 60 }, 12],
    [{ start_time: 1000, end_time: 1000 }, 0],
    [{ start_time: 1000, end_time: null }, null],
    [{ start_time: 1000, end_time: 0 }, null],
  ])("points of %o", (record, points) => {
    expect(mockPoints(record)).toBe(points);
  });

  it.each([
    [{ id: 5, position: "Backend Engineer", status: 1 }, "/mock-interview/Backend%20Engineer?resume=1&sessionId=5"],
    [{ id: 5, position: "C++/Qt", status: 0 }, "/mock-interview/C%2B%2B%2FQt?resume=1&sessionId=5"],
    [{ id: 6, position: "x", status: 3 }, "/mock-interview-record/6"],
    [{ id: 7, position: "x", status: 9 }, "/mock-interview-record/7"],
  ])("link of %o", (record, link) => {
    expect(getMockRecordLink(record)).toBe(link);
  });

  it.each([
    ["Backend Development", "☕"],
    ["QA & Testing", "🧪"],
    ["Data Science", "🤖"],
    ["Sales", "💼"],
  ])("emoji of %s", (category, emoji) => expect(getPositionEmoji(category)).toBe(emoji));

  it.each([
    [1, 3, [1, 2, 3]],
    [3, 9, [1, 2, 3, 4, 5]],
    [5, 9, [3, 4, 5, 6, 7]],
    [8, 9, [5, 6, 7, 8, 9]],
  ])("pager at %i of %i", (current, total, pages) => expect(pagerPages(current, total)).toEqual(pages));
});
