export { RecordList, RECORD_SEARCH_DEBOUNCE_MS, type RecordListProps } from "./RecordList";
export { InterviewRecordsPage } from "./InterviewRecordsPage";
export { DeleteInterviewModal } from "./DeleteInterviewModal";
export {
  useDeleteInterviewModal,
  deleteInterviewModal,
  DELETE_INTERVIEW_MODAL_KEY,
  type DeleteInterviewModalProps,
} from "./useDeleteInterviewModal";
export { RecordSyncDialog, type FetchSyncLink, type RecordSyncDialogProps } from "./RecordSyncDialog";
export { RecordStatusBadge, InterviewRecordStatusBadge, recordStatusKey } from "./RecordStatusBadge";
export { CompanyText, PositionText, RecordPointsText, ToneDot } from "./RecordCells";
export { useSignInPrompt, type SignInPrompt } from "./useSignInPrompt";
export {
  RECORD_LIST_MODES,
  RECORD_LIST_PAGE_SIZE,
  RECORD_STATUS_FILTERS,
  WIDE_SCREEN_QUERY,
  isRecordSyncable,
  recordActionKey,
  recordDurationSeconds,
  formatRecordPoints,
  formatRecordStartTime,
  pointsTone,
  type RecordListMode,
  type RecordStatusFilter,
  type RecordSortOrder,
} from "./recordListModel";
