/** Numbers the service sends and expects. */

/**
 * Record and resume statuses share one record; 1 and 9 mean different
 * things for records and resumes, so pick the member that fits the object.
 */
export const RecordStatus = {
  RecordStatusInProgress: 1,
  RecordStatusFinish: 2,
  RecordStatusReady: 3,
  RecordStatusPause: 4,
  RecordStatusDeleted: 9,
  ResumeStatusValid: 1,
  ResumeStatusDeleted: 9,
} as const;
export type RecordStatusValue = (typeof RecordStatus)[keyof typeof RecordStatus];

export const QuestionSource = {
  QuestionSourceSystemVolume: 1,
  QuestionSourceMicrophone: 2,
  QuestionSourceUserInput: 3,
  QuestionSourceWritten: 4,
} as const;
export type QuestionSourceValue = (typeof QuestionSource)[keyof typeof QuestionSource];

export const CopilotMode = {
  CopilotModeVerbose: 1,
  CopilotModeOutline: 2,
} as const;
export type CopilotModeValue = (typeof CopilotMode)[keyof typeof CopilotMode];

/** `interview_type` of a new record and `type` of a record: a live interview or a written test. */
export const InterviewType = {
  InterviewTypeInterview: 1,
  InterviewTypeWrittenTest: 2,
} as const;
export type InterviewTypeValue = (typeof InterviewType)[keyof typeof InterviewType];
