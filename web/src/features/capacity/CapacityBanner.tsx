import { ArrowUpRight } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { getUsageLimitStatus, type GrowthTier } from "@/features/pricing";
import { mergeClassNames } from "@/lib/utils";
import { Link } from "@/router";

export interface CapacityBannerProps {
  title: string;
  /** Sentence appended after the usage sentence. */
  description: string;
  current: number;
  limit: number;
  /** Absent for a guest or before the tier reply arrives: then nothing shows. */
  currentTier?: Partial<GrowthTier> | null;
  /** Absent at the top tier: the link then leads to the benefits page. */
  nextTier?: Partial<GrowthTier> | null;
  warningRatio?: number;
  className?: string;
}

const LOOKS = {
  warning: "border-sky-200 bg-sky-50 text-sky-900 dark:border-sky-900 dark:bg-sky-950/40 dark:text-sky-100",
  full: "border-amber-200 bg-amber-50 text-amber-900 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-100",
} as const;

/** Tells the user a list is close to, or at, what their tier allows, with the way to more. */
export function CapacityBanner({
  title,
  description,
  current,
  limit,
  currentTier,
  nextTier,
  warningRatio = 0.8,
  className,
}: CapacityBannerProps) {
  const { t } = useTranslation();
  const status = getUsageLimitStatus({ current, limit, warningRatio });
  if (status === "available" || !currentTier) return null;
  const look = status === "warning" ? "warning" : "full";
  const usage = t("interfaceText.capacityUsage", { tier: currentTier.code ?? "", limit, current });
  return (
    <div
      role="status"
      data-testid="capacity-banner"
      data-status={status}
      className={mergeClassNames(
        "flex flex-col gap-3 rounded-xl border px-4 py-3 text-sm sm:flex-row sm:items-center sm:justify-between",
        LOOKS[look],
        className,
      )}
    >
      <div className="min-w-0">
        <p className="font-semibold">{title}</p>
        <p className="mt-0.5 opacity-90">{`${usage} ${description}`}</p>
      </div>
      <Button asChild size="sm" variant="outline" className="shrink-0 bg-background/70">
        {nextTier?.code ? (
          <Link to="/charge">
            {t("interfaceText.upgradeTier", { tier: nextTier.code })}
            <ArrowUpRight aria-hidden="true" />
          </Link>
        ) : (
          <Link to="/my-entitlements">
            {t("interfaceText.viewBenefits")}
            <ArrowUpRight aria-hidden="true" />
          </Link>
        )}
      </Button>
    </div>
  );
}
