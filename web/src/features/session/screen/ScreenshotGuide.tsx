import { useTranslation } from "react-i18next";
import { Camera, Images, MousePointerClick } from "lucide-react";
import type { ScreenshotShortcutTexts } from "@/features/screenshots";

function Row({ icon, label, hint }: { icon: React.ReactNode; label: string; hint: React.ReactNode }) {
  return (
    <li className="flex items-center gap-2 text-sm">
      <span className="text-muted-foreground [&_svg]:h-4 [&_svg]:w-4">{icon}</span>
      <span className="flex-1">{label}</span>
      <span className="text-xs text-muted-foreground">{hint}</span>
    </li>
  );
}

function Key({ text }: { text: string }) {
  return <kbd className="rounded border bg-muted px-1.5 py-0.5 font-mono text-[11px]">{text}</kbd>;
}

/** How screenshot questions are taken, and what they cost. */
export function ScreenshotGuide({ shortcuts, isWrittenTest }: { shortcuts: ScreenshotShortcutTexts; isWrittenTest: boolean }) {
  const { t } = useTranslation();
  return (
    <section className="space-y-2 rounded-lg border p-3" data-testid="screenshot-guide">
      <h3 className="text-sm font-semibold">{t("interview.screenshotGuideTitle")}</h3>
      <ul className="space-y-1.5">
        <Row icon={<Camera />} label={t("interview.fullScreenshot")} hint={<Key text={shortcuts.screenshot} />} />
        <Row
          icon={<MousePointerClick />}
          label={t("interview.regionScreenshot")}
          hint={
            <span className="inline-flex items-center gap-1.5">
              {t("interview.shortcutGuide.tripleClick")}
              {isWrittenTest && (
                <span className="rounded-full bg-green-100 px-1.5 text-[10px] text-green-800 dark:bg-green-900 dark:text-green-200">
                  {t("interview.recommended")}
                </span>
              )}
            </span>
          }
        />
        <Row icon={<Images />} label={t("interview.multiImageQuestion")} hint={<Key text={shortcuts.multiImage} />} />
      </ul>
      <p className="text-xs text-muted-foreground">
        {t("interview.normalImageCost")} <strong>{t("interview.threeMinutes")}</strong> · {t("interview.deepThinkCost")}{" "}
        <strong>{t("interview.fiveMinutes")}</strong>
      </p>
    </section>
  );
}
