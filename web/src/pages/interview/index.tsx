import { InterviewRecordsPage } from "@/features/records";

export default InterviewRecordsPage;
