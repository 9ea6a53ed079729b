import { useTranslation } from "react-i18next";
import { Badge } from "@/components/ui/badge";

const STATUS: Record<number, [string, string]> = {
  0: ["mockInterview.record.status.waiting", "border-blue-500/40 bg-blue-500/10 text-blue-600 dark:text-blue-400"],
  1: ["mockInterview.record.status.inProgress", "border-orange-500/40 bg-orange-500/10 text-orange-600 dark:text-orange-400"],
  2: ["mockInterview.record.status.generating", "border-amber-500/40 bg-amber-500/10 text-amber-600 dark:text-amber-400"],
  3: ["mockInterview.record.status.finished", "border-emerald-500/40 bg-emerald-500/10 text-emerald-600 dark:text-emerald-400"],
};

export function MockStatusBadge({ status }: { status: number }) {
  const { t } = useTranslation();
  const entry = STATUS[status];
  if (!entry) return null;
  return (
    <Badge variant="outline" className={entry[1]} data-testid="mock-status">
      {t(entry[0])}
    </Badge>
  );
}
