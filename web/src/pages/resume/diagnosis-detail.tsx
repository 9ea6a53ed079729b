import { DiagnosisDetailPage } from "@/features/resumes";

export default DiagnosisDetailPage;
