import { describe, expect, it } from "vitest";
import { formatFileSize, isSupportedResumeFile, readImportReply } from "./importModel";

describe("resume import rules", () => {
  it.each([
    ["CV.final.PDF", true],
    ["cv.docx", true],
    ["cv.doc", true],
    ["cv.txt", false],
    ["cv", false],
  ])("%s accepted: %s", (name, ok) => expect(isSupportedResumeFile(name)).toBe(ok));

  it.each([
    [1048576, "1.0MB"],
    [1536, "1.5KB"],
    [900, "900B"],
  ])("%i bytes read as %s", (bytes, text) => expect(formatFileSize(bytes)).toBe(text));

  it("reads the same draft from either reply shape and drops a numeric draft id", () => {
    const resume = { name: "N", project: ["工作经历：A"] };
    const nested = readImportReply({ data: { draft_id: "d1", resume } });
    expect(readImportReply({ draft_id: "d1", parsed_resume: resume })).toEqual(nested);
    expect(nested.draft_id).toBe("d1");
    expect(nested.parsed_resume.work_experience).toEqual(["A"]);
    expect("draft_id" in readImportReply({ draft_id: 5, parsed_resume: resume })).toBe(false);
  });
});
