import { useEffect } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { LoaderCircle } from "lucide-react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { getCopilotRecordQueryKey, useCopilotDeleteMutation } from "@/api/endpoints";
import { toUserErrorMessageOr } from "@/api/errors";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "@/components/ui/alert-dialog";
import { Button } from "@/components/ui/button";
import { deleteInterviewModal, useDeleteInterviewModal } from "./useDeleteInterviewModal";

/** The delete confirmation, drawn by the modal route over whichever list opened it. */
export function DeleteInterviewModal() {
  const { t } = useTranslation();
  const { interviewId, recordType } = deleteInterviewModal.useProps();
  const { close } = useDeleteInterviewModal();
  const queryClient = useQueryClient();
  const remove = useCopilotDeleteMutation<unknown, { record_id: number }>();
  const missing = interviewId === undefined;

  useEffect(() => {
    // Nothing to delete without the record it was opened for; step out of the route quietly.
    if (missing) close();
  }, [missing, close]);
  if (missing) return null;

  const written = recordType === "writtenTest";
  const confirm = () => {
    remove.mutate(
      { record_id: interviewId },
      {
        onSuccess: () => {
          // Every record list, whatever its page, type or filters, starts from this key.
          void queryClient.invalidateQueries({ queryKey: getCopilotRecordQueryKey() });
          toast.success(t("recordList.delete.success"));
          close();
        },
        onError: (error) => {
          toast.error(toUserErrorMessageOr(error, t("recordList.delete.failed")));
        },
      },
    );
  };

  return (
    <AlertDialog open onOpenChange={(open) => !open && !remove.isPending && close()}>
      <AlertDialogContent data-testid="delete-record-dialog">
        <AlertDialogHeader>
          <AlertDialogTitle>
            {written ? t("recordList.delete.writtenTestTitle") : t("recordList.delete.interviewTitle")}
          </AlertDialogTitle>
          <AlertDialogDescription>
            {written ? t("recordList.delete.writtenTestDescription") : t("recordList.delete.interviewDescription")}
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel disabled={remove.isPending}>{t("common.cancel")}</AlertDialogCancel>
          {/* A plain button: the dialog must stay open while the request runs and after a failure. */}
          <Button variant="destructive" disabled={remove.isPending} onClick={confirm}>
            {remove.isPending ? (
              <>
                <LoaderCircle aria-hidden="true" className="animate-spin" />
                {t("recordList.delete.deleting")}
              </>
            ) : (
              t("common.confirmDelete")
            )}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
