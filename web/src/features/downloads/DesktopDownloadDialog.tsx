import { Copy } from "lucide-react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { copyTextWithFallback, type DesktopDownloadLinks } from "./desktopLinks";

export interface DesktopDownloadLinkRowProps {
  label: string;
  link?: string;
  onCopy: (label: string, link: string | undefined) => void;
}

export function DesktopDownloadLinkRow({ label, link, onCopy }: DesktopDownloadLinkRowProps) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-2 rounded-xl border p-3" data-testid="desktop-download-row">
      <span className="text-sm font-medium">{label}</span>
      <div className="flex min-w-0 items-center gap-2">
        {/* Read-only but selectable: the dialog exists because copying by script was refused. */}
        <input
          readOnly
          value={link ?? t("desktopDownload.unavailable")}
          aria-label={label}
          onFocus={(event) => event.currentTarget.select()}
          className="h-11 min-w-0 flex-1 truncate rounded-md border border-input bg-muted/40 px-3 text-base text-muted-foreground md:h-9 md:text-sm"
        />
        <Button type="button" variant="outline" disabled={!link} onClick={() => onCopy(label, link)}>
          <Copy aria-hidden="true" />
          {t("desktopDownload.copy")}
        </Button>
      </div>
    </div>
  );
}

export interface DesktopDownloadDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  links: DesktopDownloadLinks | null;
}

/** The links for copying by hand, when the browser would not let the page copy them. */
export function DesktopDownloadDialog({ open, onOpenChange, links }: DesktopDownloadDialogProps) {
  const { t } = useTranslation();
  const copy = async (label: string, link: string | undefined) => {
    if (!link) {
      toast.error(t("desktopDownload.unavailable"));
      return;
    }
    if (await copyTextWithFallback(link)) toast.success(t("desktopDownload.copySingleSuccess", { label }));
    else toast.error(t("common.copyFailed"));
  };
  const rows = links?.unified
    ? [{ label: t("desktopDownload.website"), link: links.unified }]
    : [
        { label: t("desktopDownload.windows"), link: links?.windows },
        { label: t("desktopDownload.mac"), link: links?.mac },
      ];
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg" data-testid="desktop-download-dialog">
        <DialogHeader>
          <DialogTitle>{t("desktopDownload.manualTitle")}</DialogTitle>
          <DialogDescription>{t("desktopDownload.manualDescription")}</DialogDescription>
        </DialogHeader>
        <div className="flex flex-col gap-3">
          {rows.map((row) => (
            <DesktopDownloadLinkRow key={row.label} label={row.label} link={row.link} onCopy={copy} />
          ))}
        </div>
      </DialogContent>
    </Dialog>
  );
}
