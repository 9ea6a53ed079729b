import { useTranslation } from "react-i18next";
import { mergeClassNames as cn } from "@/lib/utils";
import { getPredictionStatusMeta, type PredictionTone } from "./predictionModel";

const TONE_CLASSES: Record<PredictionTone, string> = {
  slate: "border-slate-300 bg-slate-100 text-slate-700 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200",
  blue: "border-blue-300 bg-blue-50 text-blue-700 dark:border-blue-700 dark:bg-blue-950 dark:text-blue-200",
  emerald: "border-emerald-300 bg-emerald-50 text-emerald-700 dark:border-emerald-700 dark:bg-emerald-950 dark:text-emerald-200",
  red: "border-red-300 bg-red-50 text-red-700 dark:border-red-700 dark:bg-red-950 dark:text-red-200",
};

export function usePredictionStatusMeta() {
  const { i18n } = useTranslation();
  return (status: unknown) => getPredictionStatusMeta(status, i18n.resolvedLanguage ?? i18n.language);
}

export function PredictionStatusBadge({ status }: { status: unknown }) {
  const meta = usePredictionStatusMeta()(status);
  return (
    <span
      data-testid="prediction-status"
      className={cn("inline-flex items-center rounded-full border px-2 py-0.5 text-xs font-medium", TONE_CLASSES[meta.tone])}
    >
      {meta.label}
    </span>
  );
}
