export { MockInterviewRecordsPage as default } from "@/features/mockInterview";
