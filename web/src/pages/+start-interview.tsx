import { StartInterviewDialog } from "@/features/interviewStart";

export { useStartInterviewModal } from "@/features/interviewStart";

export default function StartInterviewModalPage() {
  return <StartInterviewDialog />;
}
