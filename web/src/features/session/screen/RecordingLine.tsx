import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";

export interface RecordingLineProps {
  recording: boolean;
  paused: boolean;
  onRetry(): void;
  /** The device bar, drawn while recording. */
  children?: ReactNode;
}

/** Whether audio flows in a live interview, with the way back when it does not. */
export function RecordingLine({ recording, paused, onRetry, children }: RecordingLineProps) {
  const { t } = useTranslation();
  if (!recording) {
    return (
      <p className="flex flex-wrap items-center gap-1 text-sm text-destructive" data-testid="audio-disconnected">
        <span className="h-2 w-2 rounded-full bg-destructive" aria-hidden />
        {t("interview.audioDisconnected")}
        <button type="button" className="font-medium underline" onClick={onRetry} data-testid="audio-retry">
          {t("interview.clickHere")}
        </button>
        {t("interview.retryRecording")}
      </p>
    );
  }
  return (
    <div className="flex flex-wrap items-center gap-3" data-testid="recording-line" data-paused={paused}>
      <span className="inline-flex items-center gap-1.5 text-sm font-medium">
        {paused ? (
          <Loader2 className="h-3.5 w-3.5 animate-spin text-amber-500" aria-hidden />
        ) : (
          <span className="h-2 w-2 animate-pulse rounded-full bg-red-500" aria-hidden />
        )}
        {paused ? t("interview.paused") : t("interview.recording")}
      </span>
      {children}
    </div>
  );
}
