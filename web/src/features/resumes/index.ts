export { ResumeListPage } from "./ResumeListPage";
export { ResumeEditorPage } from "./ResumeEditorPage";
export { ResumeImportDialog, useImportResumeFile, type ResumeImportDialogProps } from "./ResumeImportDialog";
export { ResumeDiagnosisDialog, useRefreshDiagnosisHistory } from "./ResumeDiagnosisDialog";
export { ResumeDiagnosisHistoryDialog, DiagnosisRecordDialog } from "./ResumeDiagnosisHistoryDialog";
export { streamResumeDiagnosis, buildDiagnosisBody } from "./diagnosisStream";
export { useDiagnoseResume } from "./useDiagnoseResume";
export { useResumes, useResumeLimits } from "./useResumeData";
export {
  normalizeResume,
  splitCombinedExperience,
  buildCombinedExperience,
  cleanTextList,
  canChangeWithinLimit,
  EMPTY_RESUME,
  type ResumeRecord,
} from "./resumeModel";
export { RESUME_IMPORT_MODEL_KEY } from "./importModel";
export { ResumeDiagnosePage } from "./ResumeDiagnosePage";
export { DiagnosisHistoryPage } from "./DiagnosisHistoryPage";
export { DiagnosisDetailPage } from "./DiagnosisDetailPage";
