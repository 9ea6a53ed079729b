import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle, DialogTrigger } from "@/components/ui/dialog";
import { SUPPORT_EMAIL } from "@/lib/supportContact";

export interface ContactSupportDialogProps {
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

export function ContactSupportDialog({ open, onOpenChange }: ContactSupportDialogProps) {
  const { t } = useTranslation();
  const [ownOpen, setOwnOpen] = useState(false);
  const controlled = onOpenChange !== undefined;
  return (
    <Dialog open={controlled ? (open ?? false) : ownOpen} onOpenChange={controlled ? onOpenChange : setOwnOpen}>
      {!controlled && (
        <DialogTrigger asChild>
          <Button variant="outline" className="hidden md:inline-flex">
            {t("home.contactSupport.button")}
          </Button>
        </DialogTrigger>
      )}
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{t("home.contactSupport.title")}</DialogTitle>
          <DialogDescription>{t("home.contactSupport.description")}</DialogDescription>
        </DialogHeader>
        <Button asChild className="w-full">
          <a href={`mailto:${SUPPORT_EMAIL}`}>
            {t("home.contactSupport.email")} · {SUPPORT_EMAIL}
          </a>
        </Button>
        <p className="text-sm text-muted-foreground">{t("home.contactSupport.wecom")}</p>
        <img
          src="/customer-service-qr.jpg"
          width={330}
          height={316}
          className="mx-auto h-auto max-w-[200px]"
          alt={t("home.contactSupport.qrAlt")}
        />
      </DialogContent>
    </Dialog>
  );
}
