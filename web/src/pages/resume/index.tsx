import { ResumeListPage } from "@/features/resumes";

export default ResumeListPage;
