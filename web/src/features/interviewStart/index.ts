export { getInterviewRoute, INTERVIEW_SESSION_ROUTE, WRITTEN_TEST_SOURCE, type InterviewRouteKind } from "./interviewRoute";
export {
  useStartInterviewModal,
  startInterviewModal,
  START_INTERVIEW_MODAL_KEY,
  START_INTERVIEW_PAGE,
  type StartInterviewModalProps,
} from "./useStartInterviewModal";
export { StartInterviewDialog } from "./StartInterviewDialog";
export { InterviewStartScreen } from "./InterviewStartScreen";
export { AdvancedSection, CompanyPositionFields } from "./companyPositionFields";
