import { RotateCw } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";

/** Asks a failed answer again, from the card that failed. */
export function AnswerRetryButton({ onRetry }: { onRetry(): void }) {
  const { t } = useTranslation();
  return (
    <Button type="button" size="sm" variant="outline" className="mt-2 h-7 px-2 text-xs" onClick={onRetry} data-testid="answer-retry">
      <RotateCw className="h-3.5 w-3.5" aria-hidden="true" />
      {t("common.retry")}
    </Button>
  );
}
