import { RecordList } from "@/features/records";
import { fetchSyncLink } from "@/features/sync";
import { useStartWrittenTestModal } from "./useStartWrittenTestModal";

/** "/written-test": the user's assessments; a row opens its session page as a written test. */
export function WrittenTestPage() {
  const { open } = useStartWrittenTestModal();
  return <RecordList mode="writtenTest" onCreate={() => open()} fetchSyncLink={fetchSyncLink} />;
}
