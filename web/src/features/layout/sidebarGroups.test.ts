import { describe, expect, it } from "vitest";
import { DEFAULT_SIDEBAR_GROUPS, readSidebarGroups, SIDEBAR_GROUPS_KEY, writeSidebarGroups } from "./sidebarGroups";

function storageWith(text: string | null) {
  return { getItem: (key: string) => (key === SIDEBAR_GROUPS_KEY ? text : null) };
}

describe("readSidebarGroups", () => {
  const all = { ...DEFAULT_SIDEBAR_GROUPS };
  it.each([
    ["missing", null, all],
    ["not JSON", "{oops", all],
    ["an array", "[false, false]", all],
    ["a string", '"false"', all],
    ["null", "null", all],
    ["one closed group", '{"dataManagement":false}', { ...all, dataManagement: false }],
    ["texts and numbers instead of booleans", '{"interviewAssistant":"false","dataManagement":0,"accountServices":false}', { ...all, accountServices: false }],
    ["unknown members", '{"other":false,"interviewAssistant":false}', { ...all, interviewAssistant: false }],
  ])("%s", (_, text, expected) => {
    expect(readSidebarGroups(storageWith(text))).toEqual(expected);
  });

  it("opens everything when storage itself throws", () => {
    const broken = { getItem: () => { throw new Error("denied"); } };
    expect(readSidebarGroups(broken)).toEqual(all);
  });

  it("writes the whole map and shrugs off a full storage", () => {
    const saved: Record<string, string> = {};
    writeSidebarGroups({ ...all, interviewAssistant: false }, { setItem: (key, value) => void (saved[key] = value) });
    expect(readSidebarGroups(storageWith(saved[SIDEBAR_GROUPS_KEY]))).toEqual({ ...all, interviewAssistant: false });
    expect(() => writeSidebarGroups(all, { setItem: () => { throw new Error("quota"); } })).not.toThrow();
  });
});
