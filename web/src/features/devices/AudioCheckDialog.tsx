import { useTranslation } from "react-i18next";
import { QuestionSource } from "@/api/enums";
import { Badge } from "@/components/ui/badge";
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
  const description = inSession
    ? t("interview.audioDevices.inSessionHint")
    : panel.sourceMode === QuestionSource.QuestionSourceSystemVolume
      ? t("interview.audioCheck.modeOneDescription")
      : t("interview.audioCheck.modeTwoDescription");
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-xl" data-testid="audio-check-dialog">
        <DialogHeader>
          <div className="flex items-center gap-2">
            <DialogTitle>{t("interview.audioCheck.title")}</DialogTitle>
            {!inSession && <Badge variant="secondary">{t("interview.audioCheck.optional")}</Badge>}
          </div>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        {/* Mounted only while open: closing the dialog ends every test. */}
        {open && !inSession && <AudioCheckPanel {...panel} showHeader={false} />}
      </DialogContent>
    </Dialog>
  );
}
