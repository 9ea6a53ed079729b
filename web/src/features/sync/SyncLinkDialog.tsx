/**
 * The session's phone-sync dialog: a QR code of a fresh viewer link, the link itself with a copy
 * button, and when to use it. Every opening asks for a new token, so a link shown once and then
 * closed is not shown again.
 */
import { useEffect, useRef, useState } from "react";
import { Copy, Info, Loader2 } from "lucide-react";
import { QRCodeSVG } from "qrcode.react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useLoginGenerateShortToken } from "@/api/endpoints";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { copyText } from "@/lib/copyText";
import { buildSyncLink, viewerTokenParams } from "./syncLink";

export interface SyncLinkDialogProps {
  open: boolean;
  onClose: () => void;
  recordId: string | number;
}

export const SYNC_QR_SIZE_PX = 200;

export function SyncLinkDialog({ open, onClose, recordId }: SyncLinkDialogProps) {
  const { t } = useTranslation();
  const [link, setLink] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  // Fetched on demand only: never on mount, focus or reconnect, and never reused.
  const tokenQuery = useLoginGenerateShortToken(viewerTokenParams(recordId), {
    query: { enabled: false, staleTime: Infinity, gcTime: 0, retry: false, refetchOnWindowFocus: false, refetchOnReconnect: false },
  });
  const latest = useRef({ refetch: tokenQuery.refetch, onClose, t });
  latest.current = { refetch: tokenQuery.refetch, onClose, t };

  useEffect(() => {
    setLink(null);
    setFailed(false);
    if (!open) return;
    let current = true;
    const fail = (error: unknown) => {
      setFailed(true);
      console.error(latest.current.t("interview.sync.getShortTokenFailed"), error);
      toast.error(latest.current.t("interview.sync.generateSyncLinkFailed"));
      latest.current.onClose();
    };
    latest.current
      .refetch({ throwOnError: false, cancelRefetch: true })
      .then(
        (result) => {
          if (!current) return;
          const token = result.data?.short_token;
          if (typeof token === "string" && token !== "") setLink(buildSyncLink(recordId, token));
          else fail(result.error ?? new Error("Missing short token"));
        },
        (error: unknown) => {
          if (current) fail(error);
        },
      );
    return () => {
      current = false;
    };
  }, [open, recordId]);

  const loading = open && link === null && !failed;

  const copy = async () => {
    if (!link) return;
    // A refused clipboard is a failure the user must hear about: the link is not in the clipboard.
    if (await copyText(link)) toast.success(t("interview.sync.copiedToClipboard"));
    else toast.error(t("interview.sync.copyFailed"));
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="sm:max-w-[448px]" data-testid="sync-link-dialog">
        <DialogHeader>
          <DialogTitle>{t("interview.sync.crossPlatformContentSync")}</DialogTitle>
          <DialogDescription className="sr-only">{t("interview.sync.scanQrCodeDescription")}</DialogDescription>
        </DialogHeader>
        {loading ? (
          <div className="mx-auto flex h-[200px] w-[200px] items-center justify-center" data-testid="sync-link-loading">
            <Loader2 className="h-8 w-8 animate-spin text-muted-foreground" aria-hidden="true" />
          </div>
        ) : link ? (
          <div className="flex flex-col items-center gap-4">
            <div className="rounded-2xl border bg-white p-4 shadow-sm">
              <QRCodeSVG value={link} size={SYNC_QR_SIZE_PX} data-testid="sync-link-qr" />
            </div>
            <p className="text-center text-sm text-muted-foreground">{t("interview.sync.scanQrCodeDescription")}</p>
            <div className="flex w-full items-center gap-2 rounded-lg border bg-muted/40 p-2">
              <span className="min-w-0 flex-1 truncate font-mono text-xs" title={link} data-testid="sync-link-text">
                {link}
              </span>
              <Button size="sm" variant="outline" onClick={() => void copy()} data-testid="sync-link-copy">
                <Copy aria-hidden="true" />
                {t("interview.sync.copyLink")}
              </Button>
            </div>
            <p className="text-xs text-muted-foreground">{t("interview.sync.linkValidity")}</p>
            <div className="flex w-full gap-2 rounded-lg border border-sky-200 bg-sky-50 p-3 text-sky-900 dark:border-sky-900 dark:bg-sky-950/40 dark:text-sky-100">
              <Info className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
              <div className="text-sm">
                <p className="font-medium">{t("interview.sync.applicableScenarios")}</p>
                <p className="text-xs opacity-90">{t("interview.sync.screenShareScenario")}</p>
              </div>
            </div>
          </div>
        ) : (
          <div className="flex flex-col items-center gap-3 py-6">
            <p className="text-sm text-muted-foreground">{t("interview.sync.generateQrCodeFailed")}</p>
            <Button variant="outline" onClick={onClose}>
              {t("interview.sync.close")}
            </Button>
          </div>
        )}
      </DialogContent>
    </Dialog>
  );
}
