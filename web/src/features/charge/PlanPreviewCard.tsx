import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router-dom";
import { ArrowRight, Loader2, Sparkles } from "lucide-react";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { mergeClassNames } from "@/lib/utils";
import { formatUsdCents, type TierLike, type TierProjection } from "@/features/pricing";
import { getMemberFeatures } from "@/features/membership";

export type PlanPreviewTone = "credits" | "pro";

export interface PlanPreviewCardProps {
  preview: TierProjection<TierLike> | null | undefined;
  planTitle: string;
  tone: PlanPreviewTone;
  loading: boolean;
  onRetry: () => void;
  onSignIn: () => void;
}

/** Tools of this level and above are granted on request, so they are listed apart. */
const BY_REQUEST_LEVEL = 4;
const PARTNER_LEVEL = 5;

export const planPreviewAnchor = (tone: PlanPreviewTone) => (tone === "pro" ? "pro-plan-benefits" : "credit-plan-benefits");

const levelOf = (tier: TierLike | null | undefined) => (typeof tier?.level === "number" && Number.isFinite(tier.level) ? tier.level : 1);

export interface PreviewTool {
  key: string;
  label: string;
  isNew: boolean;
}

/** The tools a purchase would leave unlocked, split into the ones included and the ones on request. */
export function previewTools(preview: TierProjection<TierLike>): { included: PreviewTool[]; byRequest: PreviewTool[] } {
  const target = levelOf(preview.targetTier);
  const current = levelOf(preview.currentTier);
  const included: PreviewTool[] = [];
  const byRequest: PreviewTool[] = [];
  for (const tool of getMemberFeatures()) {
    const unlock = tool.unlockLevel ?? 1;
    if (unlock > target) continue;
    const entry = { key: tool.key, label: tool.label, isNew: !preview.isFirstPurchase && unlock > current };
    (unlock >= BY_REQUEST_LEVEL ? byRequest : included).push(entry);
  }
  return { included, byRequest };
}

/** What the selected plan would unlock: the tier it reaches, its tools and its capacity. */
export function PlanPreviewCard({ preview, planTitle, tone, loading, onRetry, onSignIn }: PlanPreviewCardProps) {
  const { t, i18n } = useTranslation();
  const number = useMemo(() => new Intl.NumberFormat(i18n.language), [i18n.language]);
  const anchor = planPreviewAnchor(tone);
  const headingId = `${anchor}-heading`;

  const frame = (children: React.ReactNode) => (
    <section
      id={anchor}
      aria-labelledby={headingId}
      className="scroll-mt-16 rounded-xl border bg-card p-4 text-card-foreground md:p-5"
      data-testid="plan-preview"
    >
      <h2 id={headingId} className="mb-3 text-sm font-semibold text-muted-foreground">
        {t("charge.planPreview.heading")}
      </h2>
      {children}
    </section>
  );

  if (!preview) {
    return frame(
      loading ? (
        <p className="flex items-center gap-2 text-sm text-muted-foreground" role="status">
          <Loader2 className="size-4 animate-spin" aria-hidden="true" />
          {t("charge.planPreview.loading")}
        </p>
      ) : (
        <div className="flex flex-wrap items-center gap-3 text-sm">
          <span className="text-muted-foreground">{t("charge.planPreview.unavailable")}</span>
          <Button variant="outline" size="sm" onClick={onRetry}>
            {t("charge.planPreview.retry")}
          </Button>
        </div>
      ),
    );
  }

  const current = preview.currentTier;
  const target = preview.targetTier;
  const first = preview.isFirstPurchase;
  const tierChanges = !first && current?.id !== target?.id;
  const raised = first || preview.willUpgrade;
  const { included, byRequest } = previewTools(preview);
  const targetLevel = levelOf(target);
  const resume = target?.resume;
  const knowledge = target?.knowledge;
  const hotword = target?.hotword;
  const n = (value: number | undefined) => number.format(value ?? 0);

  return frame(
    <div className="space-y-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0 space-y-1">
          <p className="text-xs text-muted-foreground">{t("charge.planPreview.selected", { plan: planTitle })}</p>
          <p className="flex flex-wrap items-center gap-2 text-lg font-semibold" data-testid="plan-preview-tier">
            {tierChanges && (
              <>
                <span className="text-muted-foreground">{current?.full_name}</span>
                <ArrowRight className="size-4 text-muted-foreground" aria-hidden="true" />
              </>
            )}
            <span>{target?.full_name}</span>
            <Badge variant={raised ? "default" : "secondary"}>
              {raised ? t("charge.planPreview.afterPurchase") : t("charge.planPreview.levelKept")}
            </Badge>
          </p>
          <p className="text-xs text-muted-foreground">
            {first
              ? t("charge.planPreview.firstPurchase")
              : t("charge.planPreview.accountTotal", { amount: formatUsdCents(preview.projectedAmountCents) })}
          </p>
        </div>
        {first ? (
          <Button variant="outline" size="sm" onClick={onSignIn}>
            {t("charge.planPreview.signIn")}
          </Button>
        ) : (
          <Button variant="link" size="sm" asChild>
            <Link to="/my-entitlements">{t("charge.planPreview.allBenefits")}</Link>
          </Button>
        )}
      </div>

      <div className="space-y-2">
        <h3 className="text-sm font-medium">{t("charge.planPreview.toolsHeading")}</h3>
        <ul className="flex flex-wrap gap-2" data-testid="plan-preview-tools">
          {included.map((tool) => (
            <li key={tool.key} className="inline-flex items-center gap-1 rounded-full border px-2.5 py-1 text-xs">
              {t(`charge.planPreview.tools.${tool.key}`, { defaultValue: tool.label })}
              {tool.isNew && (
                <span className="inline-flex items-center gap-0.5 font-medium text-primary">
                  <Sparkles className="size-3" aria-hidden="true" />
                  {t("charge.planPreview.new")}
                </span>
              )}
            </li>
          ))}
        </ul>
        {byRequest.length > 0 && (
          <p className="text-xs text-muted-foreground" data-testid="plan-preview-by-request">
            {t("charge.planPreview.byRequest")}{" "}
            {byRequest.map((tool) => t(`charge.planPreview.tools.${tool.key}`, { defaultValue: tool.label })).join(" · ")}
          </p>
        )}
        {targetLevel >= PARTNER_LEVEL && <p className="text-xs text-muted-foreground">{t("charge.planPreview.partnerReview")}</p>}
      </div>

      <div className="space-y-2">
        <h3 className="text-sm font-medium">{t("charge.planPreview.resourcesHeading")}</h3>
        <dl className="grid gap-2 text-xs sm:grid-cols-3">
          {[
            [t("charge.planPreview.resumeCount", { count: resume?.max_count ?? 0, value: n(resume?.max_count) }),
              t("charge.planPreview.resumeDetail", { entries: n(resume?.max_experience_count), chars: n(resume?.single_project_max_chars) })],
            [t("charge.planPreview.knowledgeCount", { count: knowledge?.max_groups ?? 0, value: n(knowledge?.max_groups) }),
              t("charge.planPreview.knowledgeDetail", { items: n(knowledge?.max_items_per_group), chars: n(knowledge?.max_chars_per_item) })],
            [t("charge.planPreview.vocabularyCount", { count: hotword?.max_groups ?? 0, value: n(hotword?.max_groups) }),
              t("charge.planPreview.vocabularyDetail", { words: n(hotword?.max_words_per_group) })],
          ].map(([title, detail]) => (
            <div key={title} className={mergeClassNames("rounded-lg bg-muted/60 p-2.5")}>
              <dt className="font-medium">{title}</dt>
              <dd className="text-muted-foreground">{detail}</dd>
            </div>
          ))}
        </dl>
      </div>

      <p className="text-xs text-muted-foreground">
        {tone === "pro" ? t("charge.planPreview.proNote") : t("charge.planPreview.creditsNote")}
      </p>
    </div>,
  );
}
