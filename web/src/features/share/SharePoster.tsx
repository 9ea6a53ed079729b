import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { QRCodeCanvas } from "qrcode.react";
import { Download, Loader2 } from "lucide-react";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { saveBlobAsDownload } from "@/platform/download";
import { drawSharePoster, posterBlob, POSTER_FILE_NAME, type PosterTexts } from "@/features/referral";

const REDRAW_DELAY_MS = 80;

/** The poster preview and its save button; drawn only once the personal link exists. */
export function SharePoster({ link }: { link: string }) {
  const { t, i18n } = useTranslation();
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const qrRef = useRef<HTMLCanvasElement>(null);
  const logoRef = useRef<HTMLImageElement>(null);
  const [saving, setSaving] = useState(false);

  const redraw = useCallback(() => {
    const canvas = canvasRef.current;
    if (!canvas) return false;
    const key = (name: keyof PosterTexts) => t(`share.poster.${name}`);
    const texts: PosterTexts = {
      brand: key("brand"),
      badge: key("badge"),
      headline: key("headline"),
      body: key("body"),
      benefitTitle: key("benefitTitle"),
      benefitText: key("benefitText"),
      scanTitle: key("scanTitle"),
      scanTip: key("scanTip"),
    };
    drawSharePoster(canvas, qrRef.current, logoRef.current, texts, link);
    return true;
  }, [t, link]);

  // The QR canvas paints in its own effect; drawing a moment later picks up the new code.
  useEffect(() => {
    const timer = setTimeout(() => {
      try {
        redraw();
      } catch (error) {
        console.warn("Drawing the poster failed:", error);
      }
    }, REDRAW_DELAY_MS);
    return () => clearTimeout(timer);
  }, [redraw, i18n.language]);

  const save = async () => {
    setSaving(true);
    try {
      if (!redraw()) throw new Error("no poster canvas");
      // In the host this waits until the file is written, and throws with the host's reason if not.
      await saveBlobAsDownload(await posterBlob(canvasRef.current!), POSTER_FILE_NAME);
      toast.success(t("share.poster.downloadSuccess"));
    } catch (error) {
      toast.error(t("share.poster.downloadFailed"), { description: error instanceof Error ? error.message : undefined });
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="flex flex-col items-center gap-3">
      <canvas
        ref={canvasRef}
        data-testid="share-poster"
        role="img"
        aria-label={t("share.poster.previewLabel")}
        className="w-full max-w-[320px] rounded-xl border shadow-sm"
      />
      <div className="hidden" aria-hidden="true">
        <QRCodeCanvas ref={qrRef} value={link} size={256} marginSize={2} />
        <img ref={logoRef} src="/logo.png" alt="" onLoad={() => redraw()} />
      </div>
      <Button onClick={save} disabled={saving} className="gap-2">
        {saving ? <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" /> : <Download className="h-4 w-4" aria-hidden="true" />}
        {t("share.poster.download")}
      </Button>
    </div>
  );
}
