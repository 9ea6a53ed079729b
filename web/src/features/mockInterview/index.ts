export { MockInterviewRecordsPage } from "./MockInterviewRecordsPage";
export { MockInterviewStartPage } from "./MockInterviewStartPage";
export { MockInterviewPage } from "./MockInterviewPage";
export { MockInterviewRecordDetailPage } from "./MockInterviewRecordDetailPage";
export { useMockInterview, useClearMockInterviewOnSignOut, type MockInterviewControls } from "./useMockInterview";
export { MockAsrClient, type MockAsrResult } from "./mockAsrClient";
export { MockMicrophoneRecorder, pcm16Level } from "./mockMicrophone";
export {
  MockInterviewService,
  MockInterviewError,
  mockInterviewService,
  isMockInterviewEnded,
  isSessionConflictError,
  isMobileUserAgent,
} from "./mockInterviewService";
export { MOCK_SESSION_STORAGE_KEY, readPersistedMockSession, clearPersistedMockSession } from "./mockStorage";
export { getMockRecordLink, getPositionEmoji } from "./mockRecords";
export { isResumableMockStatus, isValidMockSession, type MockSession, type MockMessage } from "./mockTypes";
