import { useEffect, useRef, useState } from "react";
import { Copy, ExternalLink } from "lucide-react";
import { QRCodeSVG } from "qrcode.react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Skeleton } from "@/components/ui/skeleton";
import { OutsideLink } from "@/features/home";
import { copyText } from "@/lib/copyText";

/** Gets the viewer link of a record (a short-lived token is made for it). */
export type FetchSyncLink = (recordId: number) => Promise<string>;

export interface RecordSyncDialogProps {
  /** The record to follow on a phone; null keeps the dialog closed. */
  recordId: number | null;
  onClose: () => void;
  fetchSyncLink: FetchSyncLink;
}

/** A QR code and the link that let a phone follow a running record. */
export function RecordSyncDialog({ recordId, onClose, fetchSyncLink }: RecordSyncDialogProps) {
  const { t } = useTranslation();
  const [link, setLink] = useState<string | null>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    setLink(null);
    if (recordId === null) return;
    // An answer for a dialog that has closed or moved to another record meanwhile is dropped.
    let current = true;
    fetchSyncLink(recordId).then(
      (value) => {
        if (current) setLink(value);
      },
      () => {
        if (!current) return;
        toast.error(t("recordList.sync.failed"));
        closeRef.current();
      },
    );
    return () => {
      current = false;
    };
  }, [recordId, fetchSyncLink, t]);

  const copy = async () => {
    if (!link) return;
    if (await copyText(link)) toast.success(t("recordList.sync.copied"));
    else toast.error(t("recordList.sync.copyFailed"));
  };

  return (
    <Dialog open={recordId !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md" data-testid="record-sync-dialog">
        <DialogHeader>
          <DialogTitle>{t("recordList.sync.title")}</DialogTitle>
          <DialogDescription>{t("recordList.sync.description")}</DialogDescription>
        </DialogHeader>
        <div className="flex flex-col items-center gap-4">
          <div className="flex h-[220px] w-[220px] items-center justify-center rounded-2xl border bg-white">
            {link ? (
              <QRCodeSVG value={link} size={180} data-testid="record-sync-qr" />
            ) : (
              <Skeleton className="h-[180px] w-[180px] bg-neutral-200" />
            )}
          </div>
          <p className="w-full truncate text-center text-sm text-muted-foreground" title={link ?? undefined}>
            {link ?? t("recordList.sync.loading")}
          </p>
          <div className="grid w-full grid-cols-2 gap-2">
            <Button variant="outline" disabled={!link} onClick={copy}>
              <Copy aria-hidden="true" />
              {t("common.copy")}
            </Button>
            {link ? (
              <Button asChild>
                <OutsideLink href={link} newTab>
                  <ExternalLink aria-hidden="true" />
                  {t("recordList.sync.open")}
                </OutsideLink>
              </Button>
            ) : (
              <Button disabled>
                <ExternalLink aria-hidden="true" />
                {t("recordList.sync.open")}
              </Button>
            )}
          </div>
        </div>
      </DialogContent>
    </Dialog>
  );
}
