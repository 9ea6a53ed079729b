import { describe, expect, it } from "vitest";
import { getInterviewRoute } from "./interviewRoute";
import {
  buildCreateInterviewBody,
  createStartInterviewSchema,
  defaultStartInterviewValues,
  joinFieldLabels,
  parseOptionalId,
  readSelectChoice,
  requiredProgress,
  type StartInterviewValues,
} from "./startInterviewForm";

const schema = createStartInterviewSchema({ company: "Enter the company", position: "Pick a position" });
const filled = (changes: Partial<StartInterviewValues> = {}): StartInterviewValues => ({
  ...defaultStartInterviewValues(),
  company: "Acme",
  position: "Product > Product Management > Product Manager",
  ...changes,
});

describe("start form schema", () => {
  it("lets a company of blanks through, as typed", () => {
    const parsed = schema.safeParse(filled({ company: "   " }));
    expect(parsed.success && parsed.data.company).toBe("   ");
  });

  it("names each empty required field with its placeholder text", () => {
    const parsed = schema.safeParse(filled({ company: "", position: "" }));
    expect(parsed.success).toBe(false);
    const messages = parsed.success ? {} : parsed.error.flatten().fieldErrors;
    expect(messages).toEqual({ company: ["Enter the company"], position: ["Pick a position"] });
  });

  it("turns ids into numbers and drops what is not one", () => {
    const parsed = schema.parse({ ...filled(), resume_id: "12", knowledge_group_id: "", hotword_group_id: undefined });
    expect(parsed).toMatchObject({ resume_id: 12 });
    expect(parsed.knowledge_group_id).toBeUndefined();
    expect(schema.safeParse({ ...filled(), resume_id: "abc" }).success).toBe(false);
  });
});

describe("create request", () => {
  it("starts from English and no translation", () => {
    expect(buildCreateInterviewBody(filled())).toEqual({
      interview_type: 1,
      company: "Acme",
      position: "Product > Product Management > Product Manager",
      language_name: "英文",
      style_prompt: "",
      question_translation_language: "",
      answer_translation_language: "",
    });
  });

  it("sends company and style as typed, trims the job description and leaves a blank one out", () => {
    const body = buildCreateInterviewBody(filled({ company: "  Acme ", style_prompt: "  ", job_desc: "  Build APIs \n" }));
    expect(body).toMatchObject({ company: "  Acme ", style_prompt: "  ", job_desc: "Build APIs" });
    expect(buildCreateInterviewBody(filled({ job_desc: " \n\t " }))).not.toHaveProperty("job_desc");
  });

  it("serialises only the ids that are set", () => {
    const body = buildCreateInterviewBody(filled({ resume_id: 7, hotword_group_id: 3 }));
    expect(JSON.parse(JSON.stringify(body))).toMatchObject({ resume_id: 7, hotword_group_id: 3 });
    expect(Object.keys(body)).not.toContain("knowledge_group_id");
  });
});

describe("required-field progress", () => {
  it.each([
    [{ company: "", position: "", language_name: "英文" }, 1, ["interview.startModal.company", "interview.startModal.position"]],
    [{ company: "   ", position: "X", language_name: "英文" }, 2, ["interview.startModal.company"]],
    [{ company: "Acme", position: "X", language_name: " " }, 2, ["interview.startModal.language"]],
    [{ company: "Acme", position: "X", language_name: "英文" }, 3, []],
  ])("%j → %i of 3", (values, completed, missing) => {
    expect(requiredProgress(values)).toEqual({ completed, total: 3, missing });
  });

  it.each([
    ["zh", "公司、职位"],
    ["zh-CN", "公司、职位"],
    ["en", "公司, 职位"],
  ])("joins labels for %s", (language, joined) => {
    expect(joinFieldLabels(["公司", "职位"], language)).toBe(joined);
  });
});

describe("select choices and query ids", () => {
  it.each([
    ["none", { kind: "clear" }],
    ["loading", { kind: "clear" }],
    ["create-new", { kind: "createNew" }],
    ["12", { kind: "set", id: 12 }],
    ["abc", { kind: "clear" }],
    ["", { kind: "clear" }],
  ])("%j → %j", (choice, expected) => {
    expect(readSelectChoice(choice)).toEqual(expected);
  });

  it.each([
    ["7", 7],
    ["", undefined],
    [null, undefined],
    ["x", undefined],
  ])("resumeId %j → %j", (text, expected) => {
    expect(parseOptionalId(text)).toBe(expected);
  });
});

describe("getInterviewRoute", () => {
  it.each([
    ["writtenTest", "/interview/:slug?source=written-test"],
    ["interview", "/interview/:slug"],
    [undefined, "/interview/:slug"],
  ])("%s → %s", (kind, route) => {
    expect(getInterviewRoute(kind)).toBe(route);
  });
});
