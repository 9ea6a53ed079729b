import { InterviewStartScreen } from "@/features/interviewStart";

export default function InterviewStartPage() {
  return <InterviewStartScreen />;
}
