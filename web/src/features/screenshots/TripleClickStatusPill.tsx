import { useTranslation } from "react-i18next";
import { mergeClassNames } from "@/lib/utils";
import type { PillTone, PillView } from "./tripleClick";

const TONES: Record<PillTone, string> = {
  success: "border-green-600/30 bg-green-50 text-green-700 dark:bg-green-950 dark:text-green-300",
  warning: "border-amber-500/40 bg-amber-50 text-amber-800 dark:bg-amber-950 dark:text-amber-200",
  error: "border-red-500/40 bg-red-50 text-red-700 dark:bg-red-950 dark:text-red-300",
  muted: "border-border bg-muted text-muted-foreground",
};

const DOTS: Record<PillTone, string> = {
  success: "bg-green-500",
  warning: "bg-amber-500",
  error: "bg-red-500",
  muted: "bg-muted-foreground/50",
};

export function TripleClickStatusPill({ view, className, testId = "triple-click-status" }: { view: PillView; className?: string; testId?: string }) {
  const { t } = useTranslation();
  return (
    <span
      data-testid={testId}
      data-tone={view.tone}
      data-key={view.key}
      title={view.title}
      className={mergeClassNames("inline-flex items-center gap-1.5 rounded-full border px-2 py-0.5 text-xs font-medium", TONES[view.tone], className)}
    >
      <span className={mergeClassNames("h-1.5 w-1.5 rounded-full", DOTS[view.tone])} aria-hidden="true" />
      {t(view.key)}
    </span>
  );
}
