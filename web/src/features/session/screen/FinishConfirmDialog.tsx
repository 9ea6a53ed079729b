import { useTranslation } from "react-i18next";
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

export interface FinishConfirmDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  isInterview: boolean;
  finishing: boolean;
  onConfirm(): void;
}

export function FinishConfirmDialog({ open, onOpenChange, isInterview, finishing, onConfirm }: FinishConfirmDialogProps) {
  const { t } = useTranslation();
  return (
    <AlertDialog open={open} onOpenChange={onOpenChange}>
      <AlertDialogContent data-testid="finish-confirm">
        <AlertDialogHeader>
          <AlertDialogTitle>{isInterview ? t("interview.finishConfirm.interviewTitle") : t("interview.finishConfirm.writtenTestTitle")}</AlertDialogTitle>
          <AlertDialogDescription>{t("interview.finishConfirm.description")}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel disabled={finishing}>{t("interview.finishConfirm.cancel")}</AlertDialogCancel>
          <Button variant="destructive" disabled={finishing} onClick={onConfirm} data-testid="finish-confirm-button">
            {finishing ? t("interview.finishConfirm.finishing") : t("interview.finishConfirm.confirm")}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
