import { SignInRequiredState, useAuth } from "@/features/auth";
import { MockInterviewStartPage } from "@/features/mockInterview";

export default function MockInterviewStart() {
  const { isAuthenticated } = useAuth();
  return isAuthenticated ? <MockInterviewStartPage /> : <SignInRequiredState />;
}
