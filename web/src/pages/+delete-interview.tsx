import { DeleteInterviewModal } from "@/features/records";

export { useDeleteInterviewModal } from "@/features/records";

export default DeleteInterviewModal;
