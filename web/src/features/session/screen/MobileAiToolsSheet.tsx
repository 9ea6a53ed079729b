import { useTranslation } from "react-i18next";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { SessionToolList, type ToolRow, type ToolRowId } from "@/features/aiTools";
import { sheetDialogBodyClass, sheetDialogContentClass, sheetDialogHandleClass, sheetDialogHeaderClass } from "@/features/layout";

export interface MobileAiToolsSheetProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  rows: readonly ToolRow[];
  onToggle(id: ToolRowId): void;
}

/** The tool switches as a bottom sheet on phones. */
export function MobileAiToolsSheet({ open, onOpenChange, rows, onToggle }: MobileAiToolsSheetProps) {
  const { t } = useTranslation();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className={sheetDialogContentClass} data-testid="mobile-tools-sheet">
        <div className={sheetDialogHandleClass} aria-hidden />
        <DialogHeader className={sheetDialogHeaderClass}>
          <DialogTitle>{t("interview.mobileAiToolsTitle")}</DialogTitle>
        </DialogHeader>
        <div className={sheetDialogBodyClass}>
          <SessionToolList rows={rows} onToggle={onToggle} compact />
        </div>
      </DialogContent>
    </Dialog>
  );
}
