/**
 * What the interviewer asked lately. The microphone also hears the interviewer through the user's
 * speakers; a "candidate answer" that matches a recent question is that echo, not the user.
 */
import { normalizeQuestionText } from "@/features/answers";

export const RECENT_QUESTION_LIMIT = 8;
/** Shorter normalised texts match too much by accident to say anything. */
export const MIN_COMPARABLE_LENGTH = 4;

export function isSimilarQuestion(text: string, candidates: readonly string[]): boolean {
  const normalized = normalizeQuestionText(text);
  if (normalized.length < MIN_COMPARABLE_LENGTH) return false;
  return candidates.some((candidate) => {
    const other = normalizeQuestionText(candidate);
    return other.length >= MIN_COMPARABLE_LENGTH && (other.includes(normalized) || normalized.includes(other));
  });
}

export class RecentQuestions {
  private latestText = "";
  private recent: string[] = [];

  get latest(): string {
    return this.latestText;
  }

  /** The latest text first, then the closed questions, newest first. */
  get all(): string[] {
    return [this.latestText, ...this.recent];
  }

  setLatest(text: string): void {
    this.latestText = text;
  }

  remember(text: string): void {
    this.latestText = text;
    const normalized = normalizeQuestionText(text);
    if (normalized.length < MIN_COMPARABLE_LENGTH || this.recent[0] === text) return;
    this.recent = [text, ...this.recent.filter((item) => item !== text)].slice(0, RECENT_QUESTION_LIMIT);
  }

  clear(): void {
    this.latestText = "";
    this.recent = [];
  }
}
