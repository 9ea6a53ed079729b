import { DiagnosisHistoryPage } from "@/features/resumes";

export default DiagnosisHistoryPage;
