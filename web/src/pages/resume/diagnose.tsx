import { ResumeDiagnosePage } from "@/features/resumes";

export default ResumeDiagnosePage;
