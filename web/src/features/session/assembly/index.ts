export { joinRecognisedText } from "./joinRecognisedText";
export {
  LiveQuestionAssembler,
  PENDING_REPORT_INTERVAL_MS,
  QUESTION_MERGE_WINDOW_MS,
  SHORT_TEXT_MAX_LENGTH,
  type AssemblySessionState,
  type ClosedQuestion,
  type LiveQuestionAssemblerPorts,
  type QuestionPrefetchPort,
  type TimerPort,
} from "./liveQuestionAssembler";
export { isSimilarQuestion, RecentQuestions, RECENT_QUESTION_LIMIT } from "./recentQuestions";
export { TranscriptCutTracker } from "./transcriptCutTracker";
export { useLiveQuestionAssembler } from "./useLiveQuestionAssembler";
