import { useTranslation } from "react-i18next";
import { X } from "lucide-react";
import { getTutorialPlayerUrl, getTutorialVideoUrl } from "@/config";
import { isVideoFileUrl, toTutorialEmbedUrl } from "../tutorialVideo";

/** A floating player with the tutorial clip, so a first interview can be tried without anyone speaking. */
export function TutorialVideoPanel({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const url = toTutorialEmbedUrl(getTutorialVideoUrl(), getTutorialPlayerUrl());
  return (
    <aside
      className="fixed bottom-4 right-4 z-40 w-[360px] overflow-hidden rounded-xl border bg-background shadow-2xl"
      data-testid="tutorial-panel"
      aria-label={t("interview.mockInterviewTest.panelTitle")}
    >
      <div className="flex items-center gap-2 border-b px-3 py-2">
        <h2 className="flex-1 text-sm font-semibold">{t("interview.mockInterviewTest.panelTitle")}</h2>
        <button type="button" onClick={onClose} className="rounded p-1 hover:bg-muted" aria-label={t("common.close")} data-testid="tutorial-close">
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <div className="aspect-video bg-black">
        {isVideoFileUrl(url) ? (
          <video src={url} className="h-full w-full" controls autoPlay loop playsInline data-testid="tutorial-video" />
        ) : (
          <iframe
            src={url}
            title={t("interview.mockInterviewTest.panelTitle")}
            className="h-full w-full"
            allow="autoplay; fullscreen; picture-in-picture"
            allowFullScreen
            data-testid="tutorial-video"
          />
        )}
      </div>
      <p className="px-3 py-2 text-xs text-muted-foreground">{t("interview.mockInterviewTest.closeHint")}</p>
    </aside>
  );
}
