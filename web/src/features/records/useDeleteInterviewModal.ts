import { useCallback, useMemo } from "react";
import { defineModal, useModals } from "@/router";
import type { RecordListMode } from "./recordListModel";

export interface DeleteInterviewModalProps {
  /** Absent after a reload: the history kept the modal key but not the record. */
  interviewId?: number;
  recordType?: RecordListMode;
}

export const DELETE_INTERVIEW_MODAL_KEY = "/delete-interview";

export const deleteInterviewModal = defineModal<DeleteInterviewModalProps>(DELETE_INTERVIEW_MODAL_KEY, {});

/**
 * Opens the delete confirmation over the current page. The query stays, so a list whose tab or
 * filters live in it is still the same list under the dialog and after it.
 */
export function useDeleteInterviewModal() {
  const openModal = deleteInterviewModal.useOpen();
  const modals = useModals();
  const open = useCallback(
    ({ interviewId, recordType = "interview" }: { interviewId: number; recordType?: RecordListMode }) =>
      openModal({ interviewId, recordType }, { keepSearch: true }),
    [openModal],
  );
  const close = useCallback(() => modals.close(), [modals]);
  return useMemo(() => ({ open, close }), [open, close]);
}
