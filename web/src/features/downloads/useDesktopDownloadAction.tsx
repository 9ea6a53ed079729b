import { useCallback, useMemo, useState, type ReactElement } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { DesktopDownloadDialog } from "./DesktopDownloadDialog";
import { copyDesktopDownloadLinks, type DesktopDownloadLinks } from "./desktopLinks";

export interface DesktopDownloadAction {
  /** Copies the links; on refusal warns and opens the dialog for copying by hand. */
  run: () => Promise<void>;
  /** The dialog; render it once on the screen that offers the action. */
  dialog: ReactElement;
}

/** The "download the desktop client" action of phone screens: copy, warn, or show the links. */
export function useDesktopDownloadAction(): DesktopDownloadAction {
  const { t } = useTranslation();
  const [links, setLinks] = useState<DesktopDownloadLinks | null>(null);
  const [open, setOpen] = useState(false);

  const run = useCallback(async () => {
    try {
      const result = await copyDesktopDownloadLinks({
        labels: {
          windows: t("desktopDownload.windowsLabel"),
          mac: t("desktopDownload.macLabel"),
          unavailable: t("desktopDownload.unavailable"),
        },
      });
      setLinks(result.links);
      if (result.copied) {
        toast.success(t("desktopDownload.copySuccess"));
      } else {
        toast.warning(t("desktopDownload.copyFailed"));
        setOpen(true);
      }
    } catch {
      toast.error(t("desktopDownload.fetchFailed"));
    }
  }, [t]);

  const dialog = useMemo(
    () => <DesktopDownloadDialog open={open} onOpenChange={setOpen} links={links} />,
    [open, links],
  );
  return { run, dialog };
}
