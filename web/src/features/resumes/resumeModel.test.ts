import { describe, expect, it } from "vitest";
import {
  buildSaveRequest,
  canChangeWithinLimit,
  canCreateResume,
  normalizeResume,
  resolveResumeLimits,
  type ResumeRecord,
} from "./resumeModel";

describe("normalizeResume experience lists", () => {
  it.each([
    [
      "only a combined list: prefixes of either colon are split off, unprefixed entries are projects",
      { project: ["工作经历：A", "项目经历: B", "C"] },
      { work: ["A"], projects: ["B", "C"], combined: ["工作经历：A", "项目经历：B", "项目经历：C"] },
    ],
    [
      "empty separate lists beside a filled combined list take the combined entries",
      { work_experience: [], project_experience: [], project: ["工作经历：A", "项目经历：B"] },
      { work: ["A"], projects: ["B"], combined: ["工作经历：A", "项目经历：B"] },
    ],
    [
      "one empty separate list and a missing one still fall back to the combined list",
      { work_experience: [], project: ["工作经历：A"] },
      { work: ["A"], projects: [], combined: ["工作经历：A"] },
    ],
    [
      "filled separate lists win over a stale combined list, which is rebuilt",
      { work_experience: [" W ", ""], project_experience: ["P"], project: ["项目经历：old"] },
      { work: ["W"], projects: ["P"], combined: ["工作经历：W", "项目经历：P"] },
    ],
    [
      "non-text entries are dropped",
      { work_experience: ["W", 3, null], project: [] },
      { work: ["W"], projects: [], combined: ["工作经历：W"] },
    ],
  ])("%s", (_, input, expected) => {
    const record = normalizeResume(input);
    expect([record.work_experience, record.project_experience, record.project]).toEqual([
      expected.work,
      expected.projects,
      expected.combined,
    ]);
  });

  it("reads any value as a record with defaults, keeping only object education rows", () => {
    expect(normalizeResume("nope")).toEqual({
      id: 0,
      resume_type: 1,
      name: "",
      education: [],
      work_experience: [],
      project_experience: [],
      project: [],
    });
    const record = normalizeResume({ id: 7, resume_type: 2, name: "N", education: [{ school: "S" }, "x", null] });
    expect([record.id, record.resume_type, record.education]).toEqual([7, 2, [{ school: "S", major: "", degree: "" }]]);
  });
});

describe("length and count limits", () => {
  const over = "x".repeat(900);
  it.each([
    ["400 code points fit a 400 limit", "", "y".repeat(400), true],
    ["a 401st is refused", "y".repeat(400), "y".repeat(401), false],
    ["emoji count one each", "", "😀".repeat(400), true],
    ["an over-limit entry may be shortened", over, over.slice(1), true],
    ["but not lengthened", over, over + "z", false],
    ["nor changed at the same length", over, "z" + over.slice(1), false],
  ])("%s", (_, currentValue, nextValue, ok) => {
    expect(canChangeWithinLimit({ currentValue, nextValue, limit: 400 })).toBe(ok);
  });

  it("takes the tier's figures, else the first tier's, else the built-in ones; no count cap without a tier", () => {
    const first = { resume: { max_count: 2, max_experience_count: 3, single_project_max_chars: 400 } };
    expect(resolveResumeLimits({ resume: { max_count: 5, max_experience_count: 5, single_project_max_chars: 600 } }, first)).toEqual({
      charLimit: 600,
      countLimit: 5,
      maxCount: 5,
    });
    expect(resolveResumeLimits(null, first)).toEqual({ charLimit: 400, countLimit: 3, maxCount: null });
    expect(resolveResumeLimits(undefined, undefined)).toEqual({ charLimit: 200, countLimit: 3, maxCount: null });
  });

  it("counts the user's own resumes against the tier, not the example", () => {
    const own = normalizeResume({ id: 1 });
    const example = normalizeResume({ id: 2, resume_type: 2 });
    expect(canCreateResume([own, example], 2)).toBe(true);
    expect(canCreateResume([own, own, example], 2)).toBe(false);
    expect(canCreateResume([own, own, own], null)).toBe(true);
  });
});

describe("buildSaveRequest", () => {
  const limits = { charLimit: 10, countLimit: 2 };
  const resume = (patch: Partial<ResumeRecord>): ResumeRecord => ({ ...normalizeResume({ name: "CV" }), ...patch });

  it.each([
    ["an unnamed resume", resume({ name: "  " }), { key: "resume.edit.errors.nameRequired" }],
    ["an entry over the limit", resume({ work_experience: ["x".repeat(11)] }), { key: "interfaceText.projectCapacity", limit: 10 }],
    ["a list over the count", resume({ project_experience: ["a", "b", "c"] }), { key: "resume.edit.errors.maxProject", count: 2 }],
  ])("refuses %s", (_, input, refusal) => {
    expect(buildSaveRequest(input, limits)).toEqual({ ok: false, refusal });
  });

  it("drops blank entries and rebuilds the combined list from the cleaned lists", () => {
    const result = buildSaveRequest(resume({ id: 4, name: " CV ", work_experience: ["  "], project_experience: [" P ", ""] }), limits);
    expect(result).toEqual({
      ok: true,
      request: { resume_id: 4, name: "CV", education: [], work_experience: [], project_experience: ["P"], project: ["项目经历：P"] },
    });
  });
});
