import { useTranslation } from "react-i18next";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { AudioCheckPanel, type AudioCheckPanelProps } from "./AudioCheckPanel";

export interface AudioCheckDialogProps extends AudioCheckPanelProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  /** While a session records, its own capture holds the devices: the dialog only explains. */
  inSession?: boolean;
}

export function AudioCheckDialog({ open, onOpenChange, inSession = false, ...panel }: AudioCheckDialogProps) {
  const { t } = useTranslation();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-xl" data-testid="audio-check-dialog">
        <DialogHeader>
          <DialogTitle>{t("interview.audioCheck.title")}</DialogTitle>
          <DialogDescription className={inSession ? undefined : "sr-only"}>
            {inSession ? t("interview.audioDevices.inSessionHint") : t("interview.audioCheck.dialogDescription")}
          </DialogDescription>
        </DialogHeader>
        {/* Mounted only while open: closing the dialog ends every test. */}
        {open && !inSession && <AudioCheckPanel {...panel} showHeader={false} />}
      </DialogContent>
    </Dialog>
  );
}
