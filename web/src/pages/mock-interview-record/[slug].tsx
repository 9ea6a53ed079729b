import { useParams } from "react-router-dom";
import { SignInRequiredState, useAuth } from "@/features/auth";
import { MockInterviewRecordDetailPage } from "@/features/mockInterview";

export default function MockInterviewRecord() {
  const { slug = "" } = useParams();
  const { isAuthenticated } = useAuth();
  return isAuthenticated ? <MockInterviewRecordDetailPage key={slug} recordId={slug} /> : <SignInRequiredState />;
}
