/**
 * The scripted interviewer: no model runs, so every turn is a pure function of the position and the
 * candidate's answers, and tests can assert exact text.
 */

/** Questions per interview; the interview closes itself after the answer to the last one. */
export const MOCK_QUESTION_COUNT = 3;

const QUESTIONS = [
  (position: string) => `To start, could you walk me through your background and why you want to work as a ${position}?`,
  () => "Tell me about a difficult problem you solved recently. What was your approach, and what was the result?",
  () => "How do you handle disagreement with a teammate about a technical decision?",
  () => "Where do you want to grow over the next two years?",
];

const STOP_WORDS = new Set(
  "about above after again because been before being below between could doing during each from further have having here into itself just more most other ought ourselves over same should some such than that their theirs them themselves then there these they this those through under until very were what when where which while whom with would your yours yourself really think things thing something".split(
    " ",
  ),
);

/** The answer's most telling word: the longest word of five letters or more that is not filler. */
export function keyword(answer: string): string | null {
  let best: string | null = null;
  for (const raw of answer.toLowerCase().match(/[\p{L}\p{N}][\p{L}\p{N}'-]*/gu) ?? []) {
    const word = raw.replace(/'s$/, "");
    if ([...word].length < 5 || STOP_WORDS.has(word)) continue;
    if (best === null || [...word].length > [...best].length) best = word;
  }
  return best;
}

export function question(index: number, position: string): string {
  return QUESTIONS[index % QUESTIONS.length]!(position);
}

export function welcomeMessage(position: string): string {
  return `Hello, I'm your interviewer for the ${position} role today. I'll ask you ${MOCK_QUESTION_COUNT} questions; answer as you would in a real interview. ${question(0, position)}`;
}

/** What the interviewer says back to an answer: a reaction to its content, then the next question or the close. */
export function interviewerTurn(position: string, answer: string, answered: number): string {
  const words = answer.trim().split(/\s+/).filter(Boolean).length;
  const word = keyword(answer);
  let reaction: string;
  if (words < 5) reaction = "That was quite brief. In a real interview, give a concrete example to support your answer.";
  else if (word) reaction = `Thanks. You mentioned "${word}"; that is worth expanding on with specific numbers or outcomes.`;
  else reaction = "Thanks for that answer.";
  if (answered >= MOCK_QUESTION_COUNT) {
    return `${reaction} That was my last question. Thank you for your time; your report will be ready shortly.`;
  }
  return `${reaction} Next question: ${question(answered, position)}`;
}

export interface ReportInput {
  position: string;
  answers: string[];
  durationSeconds: number;
}

/** The closing report in markdown. */
export function buildReport({ position, answers, durationSeconds }: ReportInput): string {
  const words = answers.map((a) => a.trim().split(/\s+/).filter(Boolean).length);
  const total = words.reduce((a, b) => a + b, 0);
  const keywords = [...new Set(answers.map(keyword).filter((k): k is string => k !== null))];
  const brief = words.filter((n) => n < 5).length;
  const lines = [
    `## Mock interview report: ${position}`,
    "",
    `- Questions answered: ${answers.length} of ${MOCK_QUESTION_COUNT}`,
    `- Words spoken: ${total}`,
    `- Duration: ${Math.max(0, Math.round(durationSeconds))} s`,
    `- Topics you raised: ${keywords.length ? keywords.join(", ") : "none"}`,
    "",
    "### Suggestions",
  ];
  if (answers.length === 0) lines.push("- You did not answer any question; try a full interview next time.");
  if (brief > 0) lines.push(`- ${brief} answer(s) were very short; support each point with an example.`);
  if (answers.length < MOCK_QUESTION_COUNT && answers.length > 0) lines.push("- The interview ended early; practise answering every question.");
  if (answers.length > 0 && brief === 0) lines.push("- Your answers had substance; keep structuring them as situation, action, result.");
  return lines.join("\n");
}
