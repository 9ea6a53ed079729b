import { useParams } from "react-router-dom";
import { SignInRequiredState, useAuth } from "@/features/auth";
import { MockInterviewPage } from "@/features/mockInterview";

export default function MockInterview() {
  const { slug = "" } = useParams();
  const { isAuthenticated } = useAuth();
  return isAuthenticated ? <MockInterviewPage slug={slug} /> : <SignInRequiredState />;
}
