/**
 * Turns the plain text of an uploaded resume into draft fields, and writes the diagnosis and the
 * predicted questions from a resume's own fields. All of it is deterministic: the same resume always
 * reads the same, which keeps the pages testable without a model behind them.
 */

export interface ResumeFields {
  name: string;
  education: { school: string; major: string; degree: string }[];
  work_experience: string[];
  project_experience: string[];
}

type Section = "none" | "education" | "work" | "project";

const HEADINGS: [Section, RegExp][] = [
  ["education", /^(education|教育经历|教育背景|学历)\s*[:：]?$/i],
  ["work", /^(work experience|experience|employment|工作经历|工作经验)\s*[:：]?$/i],
  ["project", /^(projects?|project experience|项目经历|项目经验)\s*[:：]?$/i],
];

const DEGREES: [RegExp, string][] = [
  [/\b(ph\.?d|doctor)|博士/i, "博士"],
  [/\b(master|msc|m\.s\.|mba)|硕士/i, "硕士"],
  [/\b(bachelor|bsc|b\.s\.|ba)\b|本科/i, "本科"],
  [/\b(associate|college)\b|大专/i, "大专"],
];

const bullet = /^[-•*·]\s*/;

/**
 * Section headings ("Education", "Work experience", "Projects" and their Chinese forms) start a section;
 * every other non-empty line is one row of it. The first line before any heading is the name.
 */
export function draftFromText(text: string, fallbackName: string): ResumeFields {
  const draft: ResumeFields = { name: "", education: [], work_experience: [], project_experience: [] };
  let section: Section = "none";
  for (const raw of text.replace(/\r\n?/g, "\n").split("\n")) {
    const line = raw.replace(/\s+/g, " ").trim();
    if (line === "") continue;
    const heading = HEADINGS.find(([, pattern]) => pattern.test(line));
    if (heading) {
      section = heading[0];
      continue;
    }
    const entry = line.replace(bullet, "");
    if (section === "none") {
      if (draft.name === "") draft.name = [...entry].slice(0, 100).join("");
    } else if (section === "education") {
      if (draft.education.length >= 10) continue;
      const [school = "", major = ""] = entry.split(/\s*[,，|/]\s*/);
      const degree = DEGREES.find(([pattern]) => pattern.test(entry))?.[1] ?? "本科";
      draft.education.push({ school, major, degree });
    } else if (section === "work") {
      draft.work_experience.push(entry);
    } else {
      draft.project_experience.push(entry);
    }
  }
  if (draft.name === "") draft.name = fallbackName;
  return draft;
}

const firstSentence = (entry: string) => [...entry.split(/[.。;；]/)[0]!.trim()].slice(0, 80).join("");

/** The diagnosis as markdown sections; the stream sends them one by one. */
export function diagnosisSections(resume: ResumeFields, jobDesc: string): string[] {
  const entries = [...resume.work_experience, ...resume.project_experience];
  const measured = entries.filter((e) => /\d/.test(e)).length;
  const sections = [
    `## Overview\n\n**${resume.name}** lists ${resume.work_experience.length} work and ${resume.project_experience.length} project entries and ${resume.education.length} education row(s).\n\n`,
  ];
  const strengths = entries.slice(0, 3).map((e) => `- ${firstSentence(e)}`);
  sections.push(`## Strengths\n\n${strengths.length > 0 ? strengths.join("\n") : "- No experience entries yet."}\n\n`);
  const advice: string[] = [];
  if (measured < entries.length) advice.push(`- ${entries.length - measured} entr${entries.length - measured === 1 ? "y has" : "ies have"} no figures; add measurable results.`);
  if (resume.education.length === 0) advice.push("- Add at least one education row.");
  if (resume.work_experience.length === 0) advice.push("- Add your work experience, even internships.");
  if (advice.length === 0) advice.push("- The entries are specific and measured; keep them short.");
  sections.push(`## Suggestions\n\n${advice.join("\n")}\n\n`);
  if (jobDesc !== "") {
    const words = [...new Set(jobDesc.toLowerCase().match(/[a-z][a-z+#.]{2,}/g) ?? [])];
    const text = entries.join(" ").toLowerCase();
    const missing = words.filter((w) => !text.includes(w)).slice(0, 5);
    sections.push(
      `## Fit for the target job\n\n${missing.length > 0 ? `Terms from the job description not found in the resume: ${missing.map((w) => `\`${w}\``).join(", ")}.` : "The resume covers the terms of the job description."}\n`,
    );
  }
  return sections;
}

/** Likely questions, talking points and follow-ups drawn from the resume's entries. */
export function predictedQuestions(resume: ResumeFields, jobDesc: string) {
  const entries = [...resume.work_experience, ...resume.project_experience];
  const questions = entries.slice(0, 5).map((entry) => ({
    question: `Walk me through this experience: ${firstSentence(entry)}`,
    answer: `Situation and goal first, then what you did yourself, then the result.\nTie it back to: ${firstSentence(entry)}.`,
    follow_up_questions: ["What would you do differently now?", "How did you measure success?"],
  }));
  questions.push({
    question: jobDesc !== "" ? "Why are you a good fit for this role?" : "Why are you looking for a new role?",
    answer: "Pick two strengths from the resume and connect each to what the team needs.",
    follow_up_questions: ["What do you expect to learn here?"],
  });
  return questions;
}
