import { StartWrittenTestModal } from "@/features/writtenTest";

export { useStartWrittenTestModal } from "@/features/writtenTest";

export default function StartWrittenTestModalPage() {
  return <StartWrittenTestModal />;
}
