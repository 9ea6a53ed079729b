import { CheckCircle2, CircleDashed } from "lucide-react";
import { useWatch, type Control } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { mergeClassNames } from "@/lib/utils";
import { joinFieldLabels, requiredProgress, type StartInterviewValues } from "./startInterviewForm";

export interface RequiredFieldStripProps {
  control: Control<StartInterviewValues>;
  /** The form passes its schema too; only then does the strip turn green. */
  valid: boolean;
  className?: string;
}

/** What is still missing before the interview can start, and how many of the three are done. */
export function RequiredFieldStrip({ control, valid, className }: RequiredFieldStripProps) {
  const { t, i18n } = useTranslation();
  const [company, position, language] = useWatch({ control, name: ["company", "position", "language_name"] });
  const progress = requiredProgress({ company, position, language_name: language });
  const ready = valid && progress.missing.length === 0;
  const labels = progress.missing.map((key) => t(key));
  const text = ready
    ? t("interview.startModal.readyHint")
    : labels.length > 0
      ? t("interview.startModal.missingHint", { fields: joinFieldLabels(labels, i18n.language) })
      : t("interview.startModal.requiredFallback");
  const Icon = ready ? CheckCircle2 : CircleDashed;

  return (
    <div
      data-testid="start-required-strip"
      data-ready={ready}
      aria-live="polite"
      className={mergeClassNames("flex items-center gap-2 text-sm", className)}
    >
      <Icon className={mergeClassNames("h-4 w-4 shrink-0", ready ? "text-green-600 dark:text-green-400" : "text-muted-foreground")} aria-hidden="true" />
      <span
        data-testid="start-required-text"
        className={mergeClassNames("min-w-0 flex-1", ready ? "text-green-700 dark:text-green-400" : "text-muted-foreground")}
      >
        {text}
      </span>
      <span
        data-testid="start-required-badge"
        className={mergeClassNames(
          "shrink-0 rounded-full px-2 py-0.5 text-xs font-semibold tabular-nums",
          ready
            ? "bg-green-100 text-green-700 dark:bg-green-500/15 dark:text-green-400"
            : "bg-blue-100 text-blue-700 dark:bg-blue-500/15 dark:text-blue-300",
        )}
      >
        {t("interview.startModal.requiredProgress", { completed: progress.completed, total: progress.total })}
      </span>
    </div>
  );
}
