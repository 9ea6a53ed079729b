import { Zap } from "lucide-react";
import { useTranslation } from "react-i18next";

export function FastResponseBadge({ enabled }: { enabled?: boolean }) {
  const { t } = useTranslation();
  if (!enabled) return null;
  const label = t("interview.fastResponse.label");
  return (
    <span title={label} aria-label={label} role="img" className="inline-flex items-center text-amber-500">
      <Zap className="h-3.5 w-3.5" fill="currentColor" aria-hidden="true" />
    </span>
  );
}
