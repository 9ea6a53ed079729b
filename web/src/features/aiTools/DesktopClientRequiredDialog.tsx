import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router-dom";
import { Monitor } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";

export interface DesktopClientRequiredDialogProps {
  open: boolean;
  onClose(): void;
}

const FEATURES = ["screenshot", "multiImage", "shortcuts"] as const;

/** Written tests capture other windows, which a browser cannot: the page points to the desktop client. */
export function DesktopClientRequiredDialog({ open, onClose }: DesktopClientRequiredDialogProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent data-testid="desktop-client-required">
        <DialogHeader>
          <DialogTitle>{t("interview.detail.needDesktopClient")}</DialogTitle>
          <DialogDescription>{t("interview.detail.desktopClientDescription")}</DialogDescription>
        </DialogHeader>
        <p className="flex items-center gap-2 font-medium">
          <Monitor className="size-4" aria-hidden />
          {t("interview.detail.desktopClientMessage")}
        </p>
        <ul className="list-disc space-y-1 pl-6 text-sm">
          {FEATURES.map((key) => (
            <li key={key}>{t(`interview.detail.features.${key}`)}</li>
          ))}
        </ul>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            {t("interview.detail.laterButton")}
          </Button>
          <Button
            onClick={() => {
              navigate("/client-download");
              onClose();
            }}
          >
            {t("interview.detail.downloadClient")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
