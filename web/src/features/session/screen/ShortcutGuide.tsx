import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { Keyboard, PlayCircle } from "lucide-react";
import { Button } from "@/components/ui/button";
import { TripleClickStatusPill, type PillView } from "@/features/screenshots";
import { detectPlatform, formatShortcutForDisplay, getShortcut, loadShortcutConfig, type ShortcutAction } from "@/features/shortcuts";

export interface ShortcutGuideProps {
  isInterview: boolean;
  isDesktop: boolean;
  tripleClick: PillView;
  /** Live interviews on wide screens offer the tutorial video. */
  onOpenTutorial?: () => void;
}

interface GuideRow {
  id: string;
  labelKey: string;
  action?: ShortcutAction;
  keyText?: string;
  needsShell: boolean;
}

const ACTIVE: PillView = { key: "interview.shortcutGuide.status.active", tone: "success" };
const DESKTOP_ONLY: PillView = { key: "interview.shortcutGuide.status.desktopOnly", tone: "warning" };

export function guideRows(isInterview: boolean): GuideRow[] {
  const rows: (GuideRow | false)[] = [
    isInterview && { id: "pauseResume", labelKey: "interview.shortcutGuide.pauseResume", action: "pauseResume", needsShell: false },
    { id: "fullScreenshot", labelKey: "interview.shortcutGuide.fullScreenshot", action: "screenshot", needsShell: true },
    !isInterview && { id: "autoScreenshot", labelKey: "interview.shortcutGuide.autoScreenshot", action: "autoScreenshot", needsShell: true },
    { id: "regionScreenshot", labelKey: "interview.shortcutGuide.regionScreenshot", keyText: "interview.shortcutGuide.tripleClick", needsShell: true },
    { id: "multiImage", labelKey: "interview.shortcutGuide.multiImage", action: "multiImage", needsShell: true },
    { id: "deepThink", labelKey: "interview.shortcutGuide.deepThink", action: "deepThinkToggle", needsShell: false },
    !isInterview && { id: "ttsToggle", labelKey: "interview.shortcutGuide.ttsToggle", action: "ttsToggle", needsShell: true },
    { id: "scrollUp", labelKey: "interview.shortcutGuide.scrollUp", action: "scrollUp", needsShell: true },
    { id: "scrollDown", labelKey: "interview.shortcutGuide.scrollDown", action: "scrollDown", needsShell: true },
  ];
  return rows.filter((row): row is GuideRow => row !== false);
}

/** Shown while a running session has no questions yet: what the keyboard can do here. */
export function ShortcutGuide({ isInterview, isDesktop, tripleClick, onOpenTutorial }: ShortcutGuideProps) {
  const { t } = useTranslation();
  const keys = useMemo(() => {
    const platform = detectPlatform();
    const config = loadShortcutConfig(platform);
    return (action: ShortcutAction) => formatShortcutForDisplay(getShortcut(config, action, platform), platform);
  }, []);
  const rows = guideRows(isInterview);
  return (
    <section className="mx-auto w-full max-w-xl space-y-3 py-6" data-testid="shortcut-guide">
      <p className="text-center text-sm text-muted-foreground">{t("interview.shortcutGuide.emptyContent")}</p>
      <div className="rounded-lg border">
        <h3 className="flex items-center gap-2 border-b px-3 py-2 text-sm font-semibold">
          <Keyboard className="h-4 w-4" aria-hidden />
          {t("interview.shortcutGuide.title")}
        </h3>
        <ul className="divide-y">
          {rows.map((row) => {
            const pill = row.id === "regionScreenshot" ? tripleClick : row.needsShell && !isDesktop ? DESKTOP_ONLY : ACTIVE;
            return (
              <li key={row.id} className="flex items-center gap-3 px-3 py-2 text-sm" data-testid={`guide-row-${row.id}`}>
                <span className="flex-1">{t(row.labelKey)}</span>
                <kbd className="rounded border bg-muted px-1.5 py-0.5 font-mono text-[11px]">
                  {row.keyText ? t(row.keyText) : row.action ? keys(row.action) : ""}
                </kbd>
                <TripleClickStatusPill view={pill} testId="guide-status" />
              </li>
            );
          })}
        </ul>
      </div>
      {!isDesktop && <p className="text-center text-xs text-muted-foreground">{t("interview.shortcutGuide.desktopOnly")}</p>}
      {onOpenTutorial && (
        <div className="flex flex-col items-center gap-1">
          <Button variant="outline" onClick={onOpenTutorial} data-testid="open-tutorial">
            <PlayCircle aria-hidden />
            {t("interview.mockInterviewTest.button")}
          </Button>
          <p className="text-xs text-muted-foreground">{t("interview.mockInterviewTest.hint")}</p>
        </div>
      )}
    </section>
  );
}
