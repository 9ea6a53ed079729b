/**
 * The session header's phone-sync button. Wide screens and the desktop window show the link
 * dialog; a narrow browser goes to the viewer link itself. The desktop window never leaves the
 * app's own pages, whatever its width.
 */
import { useState } from "react";
import { Loader2, Smartphone } from "lucide-react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { useMediaQuery } from "@/lib/useMediaQuery";
import { isDesktopShell } from "@/platform/host";
import { SyncLinkDialog } from "./SyncLinkDialog";
import { fetchSyncLink } from "./syncLink";

export const WIDE_SYNC_QUERY = "(min-width: 768px)";

export interface SessionSyncButtonProps {
  recordId: string;
  /** Goes to the viewer link in this window; replaced in tests. */
  openLink?: (url: string) => void;
}

export function SessionSyncButton({ recordId, openLink = (url) => window.location.assign(url) }: SessionSyncButtonProps) {
  const { t } = useTranslation();
  const wide = useMediaQuery(WIDE_SYNC_QUERY);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [opening, setOpening] = useState(false);

  const onClick = () => {
    if (wide || isDesktopShell()) {
      setDialogOpen(true);
      return;
    }
    setOpening(true);
    fetchSyncLink(recordId).then(openLink, (error: unknown) => {
      console.error(t("interview.sync.getShortTokenFailed"), error);
      toast.error(t("interview.sync.generateSyncLinkFailed"));
      setOpening(false);
    });
  };

  return (
    <>
      <Button variant="outline" onClick={onClick} disabled={opening} data-testid="session-sync-button">
        {opening ? <Loader2 className="animate-spin" aria-hidden="true" /> : <Smartphone aria-hidden="true" />}
        {t("interview.crossPlatformSync")}
      </Button>
      <SyncLinkDialog open={dialogOpen} onClose={() => setDialogOpen(false)} recordId={recordId} />
    </>
  );
}
