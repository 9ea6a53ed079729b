import { useState } from "react";
import { Camera, Download, Images, Loader2, MousePointerClick, Timer, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router-dom";
import { Button } from "@/components/ui/button";
import { getMultiImageSubmitState } from "@/features/writtenTest";
import { mergeClassNames } from "@/lib/utils";
import type { ScreenshotSnapshot } from "./screenshotController";
import { TripleClickStatusPill } from "./TripleClickStatusPill";
import type { PillView } from "./tripleClick";

export const CLIENT_DOWNLOAD_PATH = "/client-download";

export interface ScreenshotShortcutTexts {
  screenshot: string;
  multiImage: string;
  autoScreenshot: string;
}

export interface ScreenshotToolbarProps {
  isDesktop: boolean;
  loading: boolean;
  state: ScreenshotSnapshot;
  tripleClick: PillView;
  shortcuts: ScreenshotShortcutTexts;
  /** Written tests in the host: the automatic-screenshot switch sits with the other capture controls. */
  showAutoScreenshot: boolean;
  onScreenshot(): void;
  onMultiImage(): void;
  onAutoScreenshot(): void;
}

function DesktopOnlyHint() {
  const { t } = useTranslation();
  const [hidden, setHidden] = useState(false);
  if (hidden) return null;
  return (
    <div
      data-testid="screenshot-desktop-hint"
      className="flex items-center gap-2 rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-sm text-amber-900 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-100"
    >
      <span className="min-w-0 flex-1">{t("interview.screenshotDesktopOnly")}</span>
      <Button asChild size="sm" variant="outline" className="h-8 bg-transparent">
        <Link to={CLIENT_DOWNLOAD_PATH}>
          <Download aria-hidden="true" />
          {t("interview.downloadClient")}
        </Link>
      </Button>
      <button
        type="button"
        className="rounded p-1 hover:bg-amber-100 dark:hover:bg-amber-900"
        aria-label={t("common.close")}
        onClick={() => setHidden(true)}
      >
        <X className="h-4 w-4" aria-hidden="true" />
      </button>
    </div>
  );
}

/** The capture controls of a live session: full screenshot, multi-image question, automatic screenshots, region status. */
export function ScreenshotToolbar({
  isDesktop,
  loading,
  state,
  tripleClick,
  shortcuts,
  showAutoScreenshot,
  onScreenshot,
  onMultiImage,
  onAutoScreenshot,
}: ScreenshotToolbarProps) {
  const { t } = useTranslation();
  if (!isDesktop) return <DesktopOnlyHint />;

  const capturing = state.capturing !== null;
  const submit = getMultiImageSubmitState({ imageCount: state.imageCount, uploadingCount: state.uploadingCount });
  let multiLabel = t("interview.multiImageQuestion");
  let multiTitle = t("interview.autoScreenshotShortcut", { shortcut: shortcuts.multiImage });
  if (state.multiImage) {
    multiLabel =
      submit.type === "uploading"
        ? t("interview.multiImageUploadingButton")
        : submit.type === "ready"
          ? t("interview.multiImageCompleteAndAsk")
          : t("interview.multiImageExit");
    multiTitle =
      submit.type === "uploading"
        ? t("interview.multiImageUploadingHint")
        : t("interview.multiImageCollectingHint", { shortcut: shortcuts.multiImage });
  }

  return (
    <div data-testid="screenshot-toolbar" className="flex flex-col gap-2 rounded-lg border bg-card p-2 text-sm">
      <div className="flex flex-wrap items-center gap-2">
        <Button
          type="button"
          size="sm"
          variant="outline"
          data-testid="full-screenshot"
          disabled={loading || capturing}
          title={t("interfaceText.shortcut", { shortcut: shortcuts.screenshot })}
          onClick={onScreenshot}
        >
          {capturing ? <Loader2 className="animate-spin" aria-hidden="true" /> : <Camera aria-hidden="true" />}
          {capturing ? t("interview.shortcutGuide.status.capturing") : t("interview.fullScreenshot")}
        </Button>
        <Button
          type="button"
          size="sm"
          variant={state.multiImage ? "default" : "outline"}
          data-testid="multi-image"
          data-active={state.multiImage}
          disabled={loading || capturing || state.autoScreenshot}
          title={multiTitle}
          onClick={onMultiImage}
        >
          {state.multiImage && submit.type === "uploading" ? <Loader2 className="animate-spin" aria-hidden="true" /> : <Images aria-hidden="true" />}
          {multiLabel}
          {state.multiImage && (
            <span data-testid="multi-image-count" className="rounded-full bg-primary-foreground/20 px-1.5 text-xs">
              {t("interview.multiImageCountBadge", { count: state.imageCount })}
            </span>
          )}
        </Button>
        {showAutoScreenshot && (
          <Button
            type="button"
            size="sm"
            variant={state.autoScreenshot ? "default" : "outline"}
            data-testid="auto-screenshot"
            data-active={state.autoScreenshot}
            aria-pressed={state.autoScreenshot}
            disabled={loading || capturing}
            title={`${t("interview.autoScreenshotDescription")} ${t("interfaceText.shortcut", { shortcut: shortcuts.autoScreenshot })}`}
            onClick={onAutoScreenshot}
          >
            <Timer aria-hidden="true" />
            {t("interview.autoScreenshot")}
          </Button>
        )}
      </div>
      <div className="flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
        <MousePointerClick className="h-4 w-4 shrink-0" aria-hidden="true" />
        <span className={mergeClassNames("min-w-0")}>{t("interview.regionScreenshot")}</span>
        <TripleClickStatusPill view={tripleClick} />
      </div>
    </div>
  );
}
