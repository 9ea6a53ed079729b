import { useTranslation } from "react-i18next";
import { EyeOff, MousePointerClick } from "lucide-react";
import type { WindowContentProtectionStatus } from "@/features/window";
import { mergeClassNames } from "@/lib/utils";
import { clickThroughPill, screenSharePill, type PillTone, type StatusPill } from "./screenShareStatus";

const TONES: Record<PillTone, string> = {
  ok: "border-emerald-500/30 bg-emerald-500/10 text-emerald-700 dark:text-emerald-300",
  warning: "border-amber-500/40 bg-amber-500/10 text-amber-700 dark:text-amber-300",
  off: "border-border bg-muted text-muted-foreground",
};

function Pill({ pill, icon: Icon, testId }: { pill: StatusPill; icon: typeof EyeOff; testId: string }) {
  const { t } = useTranslation();
  return (
    <span
      className={mergeClassNames(
        "inline-flex h-7 shrink-0 items-center gap-1.5 whitespace-nowrap rounded-full border px-2.5 text-xs font-medium",
        TONES[pill.tone],
      )}
      data-testid={testId}
      data-tone={pill.tone}
    >
      <Icon className="h-3.5 w-3.5" aria-hidden="true" />
      {t(pill.labelKey)}
    </span>
  );
}

/** The window's screen-share hiding and click-through, as the header shows them in the desktop app. */
export function StatusPills({
  protection,
  clickThrough,
  className,
}: {
  protection: WindowContentProtectionStatus | null;
  clickThrough: boolean;
  className?: string;
}) {
  return (
    <div className={mergeClassNames("flex items-center gap-2", className)} data-shell-no-drag>
      <Pill pill={screenSharePill(protection)} icon={EyeOff} testId="screen-share-pill" />
      <Pill pill={clickThroughPill(clickThrough)} icon={MousePointerClick} testId="click-through-pill" />
    </div>
  );
}
