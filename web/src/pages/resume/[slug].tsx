import { ResumeEditorPage } from "@/features/resumes";

export default ResumeEditorPage;
