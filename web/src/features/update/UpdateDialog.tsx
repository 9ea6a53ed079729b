/**
 * Inside the desktop host: looks for a newer version 3 s after start and, when there is one, asks for
 * it to be installed in a dialog that Escape and outside clicks do not close. Downloading, installing
 * and restarting happen from its one button. After a failed install the user may choose "Later" and
 * keep working; the host has left the running program as it was.
 */
import { useCallback, useEffect, useRef, useState } from "react";
import { Loader2, ShieldCheck } from "lucide-react";
import { toast } from "sonner";
import { Alert, AlertDescription } from "@/components/ui/alert";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Progress } from "@/components/ui/progress";
import { isDesktopShell } from "@/platform/host";
import {
  checkForAppUpdate,
  restartApp,
  UPDATE_CHECK_DELAY_MS,
  UPDATE_INSTALL_TIMEOUT_MS,
  type UpdateHandle,
} from "./updateChannel";
import { applyDownloadEvent, formatProgress, NO_PROGRESS, type DownloadEvent, type UpdateProgress } from "./updateProgress";
import { installFailedText, UPDATE_TEXTS } from "./updateTexts";

interface UpdateInfo {
  version: string;
  body: string;
}

function errorDetail(error: unknown): string | null {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return null;
}

export function UpdateDialog() {
  const [updateInfo, setUpdateInfo] = useState<UpdateInfo | null>(null);
  const [open, setOpen] = useState(false);
  const [updateKnown, setUpdateKnown] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [progress, setProgress] = useState<UpdateProgress>(NO_PROGRESS);
  const [installed, setInstalled] = useState(false);
  const [errorText, setErrorText] = useState<string | null>(null);
  const [errorDetailText, setErrorDetailText] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  const handleRef = useRef<UpdateHandle | null>(null);
  const busyRef = useRef(false);

  useEffect(() => {
    if (!isDesktopShell()) return;
    let mounted = true;
    const timer = setTimeout(() => {
      checkForAppUpdate().then(
        (handle) => {
          if (!handle) return;
          if (!mounted) {
            void handle.close().catch(() => undefined);
            return;
          }
          handleRef.current = handle;
          setUpdateInfo({ version: handle.version, body: handle.body || UPDATE_TEXTS.noNotes });
          setUpdateKnown(true);
          setOpen(true);
        },
        (error: unknown) => {
          console.error("Failed to check for updates:", error);
        },
      );
    }, UPDATE_CHECK_DELAY_MS);
    return () => {
      mounted = false;
      clearTimeout(timer);
      const handle = handleRef.current;
      handleRef.current = null;
      if (handle) void handle.close().catch(() => undefined);
    };
  }, []);

  const restart = useCallback(async (failureText: string, log?: string) => {
    try {
      await restartApp();
    } catch (error) {
      if (log) console.error(log, error);
      setErrorText(failureText);
    }
  }, []);

  const onUpdate = useCallback(async () => {
    const handle = handleRef.current;
    if (!isDesktopShell() || busyRef.current || !handle) return;
    busyRef.current = true;
    setErrorText(null);
    setErrorDetailText(null);
    setFailed(false);
    try {
      if (installed) {
        await restart(UPDATE_TEXTS.quitAndReopen);
        return;
      }
      setInstalling(true);
      setProgress(NO_PROGRESS);
      try {
        await handle.downloadAndInstall(
          (event: DownloadEvent) => setProgress((current) => applyDownloadEvent(current, event)),
          { timeout: UPDATE_INSTALL_TIMEOUT_MS },
        );
      } catch (error) {
        console.error("Failed to install update:", error);
        setErrorText(installFailedText());
        setErrorDetailText(errorDetail(error));
        setFailed(true);
        return;
      }
      setProgress((current) => applyDownloadEvent(current, { event: "Finished" }));
      setInstalled(true);
      toast.success(UPDATE_TEXTS.installedToast);
      await restart(UPDATE_TEXTS.restartFailed, "Failed to restart after update:");
    } finally {
      busyRef.current = false;
      setInstalling(false);
    }
  }, [installed, restart]);

  const onLater = useCallback(() => {
    setOpen(false);
    const handle = handleRef.current;
    handleRef.current = null;
    if (handle) void handle.close().catch(() => undefined);
  }, []);

  // Closing is refused once an update is known: only "Later" after a failure lets the user go on.
  const onOpenChange = useCallback(
    (next: boolean) => {
      if (!next && updateKnown) return;
      setOpen(next);
    },
    [updateKnown],
  );

  if (!updateInfo) return null;
  const blockDismiss = (event: Event) => event.preventDefault();

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        hideCloseButton
        className="sm:max-w-md"
        data-testid="update-dialog"
        onEscapeKeyDown={blockDismiss}
        onPointerDownOutside={blockDismiss}
        onInteractOutside={blockDismiss}
      >
        {installing ? (
          <>
            <DialogHeader className="items-center text-center">
              <Loader2 className="h-10 w-10 animate-spin text-primary" role="img" aria-label={UPDATE_TEXTS.iconUpdating} />
              <DialogTitle>{UPDATE_TEXTS.titleUpdating}</DialogTitle>
              <DialogDescription>{UPDATE_TEXTS.downloading}</DialogDescription>
            </DialogHeader>
            <div className="space-y-2">
              <Progress value={progress.percentage} data-testid="update-progress-bar" />
              <p className="text-center text-sm text-muted-foreground" data-testid="update-progress">
                {formatProgress(progress)}
              </p>
            </div>
          </>
        ) : (
          <>
            <DialogHeader className="items-center text-center">
              <ShieldCheck className="h-10 w-10 text-primary" role="img" aria-label={UPDATE_TEXTS.iconAvailable} />
              <DialogTitle>{UPDATE_TEXTS.titleAvailable}</DialogTitle>
              <DialogDescription>
                {UPDATE_TEXTS.available} <span className="font-medium text-foreground">v{updateInfo.version}</span>
              </DialogDescription>
            </DialogHeader>
            <div
              className="max-h-48 overflow-y-auto whitespace-pre-line rounded-md bg-muted p-3 text-sm"
              data-testid="update-notes"
            >
              {updateInfo.body}
            </div>
            <p className="text-sm text-muted-foreground">{UPDATE_TEXTS.keepWorking}</p>
          </>
        )}
        {errorText && (
          <Alert variant="destructive" data-testid="update-error">
            <AlertDescription>
              <p>{errorText}</p>
              {errorDetailText && (
                <p className="mt-1 break-words text-xs opacity-80" data-testid="update-error-detail">
                  {errorDetailText}
                </p>
              )}
            </AlertDescription>
          </Alert>
        )}
        <DialogFooter className="sm:justify-center">
          {installing ? (
            <p className="text-sm text-muted-foreground">{UPDATE_TEXTS.restartsAutomatically}</p>
          ) : (
            <>
              {failed && (
                <Button variant="outline" onClick={onLater} data-testid="update-later">
                  {UPDATE_TEXTS.later}
                </Button>
              )}
              <Button onClick={() => void onUpdate()} data-testid="update-now">
                {installed ? UPDATE_TEXTS.restartNow : UPDATE_TEXTS.updateNow}
              </Button>
            </>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
