import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { CreditCard } from "lucide-react";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";
import { PageContainer, PageHeader } from "@/features/layout";
import {
  MEMBERSHIP_PLANS,
  MEMBERSHIP_PLAN_IDS,
  POINT_PLANS,
  POINT_PLAN_IDS,
  formatPoints,
  projectPlanTier,
  type MembershipPlanId,
  type PointPlanId,
} from "@/features/pricing";
import { CheckoutBar } from "./CheckoutBar";
import { PendingCheckoutDialog } from "./PendingCheckoutDialog";
import { PlanCard } from "./PlanCard";
import { PlanPreviewCard, planPreviewAnchor } from "./PlanPreviewCard";
import { RechargeCodeForm } from "./RechargeCodeForm";
import { formatPlanPrice, formatUnitPrice, interviewEstimate, proDuration } from "./planDisplay";
import { useChargeCheckout } from "./useChargeCheckout";

type ChargeTab = "points" | "membership" | "code";

/** Buying credits and Pro time, and redeeming codes. */
export function ChargePage() {
  const { t } = useTranslation();
  const checkout = useChargeCheckout();
  const [tab, setTab] = useState<ChargeTab>("points");
  const [pointPlan, setPointPlan] = useState<PointPlanId>("classic");
  const [proPlan, setProPlan] = useState<MembershipPlanId>("weekly");
  const { tierState } = checkout;

  const projections = useMemo(() => {
    const all = new Map<string, ReturnType<typeof projectPlanTier>>();
    for (const id of POINT_PLAN_IDS) all.set(id, projectPlanTier(tierState, POINT_PLANS[id].price));
    for (const id of MEMBERSHIP_PLAN_IDS) all.set(id, projectPlanTier(tierState, MEMBERSHIP_PLANS[id].price));
    return all;
  }, [tierState]);

  const tierLine = (id: string) => {
    const name = projections.get(id)?.targetTier?.full_name;
    return name ? t("charge.planPreview.cardTier", { tier: name }) : null;
  };
  const durationText = (minutes: number) => {
    const duration = proDuration(minutes);
    return duration.unit === "days"
      ? t("charge.membership.durationDays", { count: duration.count })
      : t("charge.membership.durationHours", { count: duration.count });
  };

  const preview = (tone: "credits" | "pro", id: string, title: string) => (
    <PlanPreviewCard
      preview={projections.get(id)}
      planTitle={title}
      tone={tone}
      loading={checkout.tierLoading}
      onRetry={checkout.retryTier}
      onSignIn={checkout.requestLogin}
    />
  );

  const pointTitle = t(`charge.points.plans.${pointPlan}.title`);
  const proTitle = t(`charge.membership.plans.${proPlan}.title`);

  return (
    <PageContainer className="space-y-6" data-testid="charge-page">
      <PageHeader title={t("nav.charge")} description={t("charge.description")} icon={<CreditCard aria-hidden="true" />} />
      <Tabs value={tab} onValueChange={(value) => setTab(value as ChargeTab)} className="space-y-5">
        <TabsList>
          <TabsTrigger value="points">{t("charge.tabs.points")}</TabsTrigger>
          <TabsTrigger value="membership">{t("charge.tabs.membership")}</TabsTrigger>
          <TabsTrigger value="code">{t("charge.tabs.code")}</TabsTrigger>
        </TabsList>

        <TabsContent value="points" className="space-y-5">
          <div role="radiogroup" aria-label={t("charge.tabs.points")} className="grid gap-3 sm:grid-cols-2 xl:grid-cols-4">
            {POINT_PLAN_IDS.map((id) => {
              const plan = POINT_PLANS[id];
              const { min, max } = interviewEstimate(plan.duration);
              return (
                <PlanCard
                  key={id}
                  planId={id}
                  selected={pointPlan === id}
                  onSelect={() => setPointPlan(id)}
                  tag={t(`charge.points.plans.${id}.tag`)}
                  title={t(`charge.points.plans.${id}.title`)}
                  price={formatPlanPrice(plan.price)}
                  priceSuffix={t("charge.points.priceSuffix")}
                  highlight={
                    <>
                      <span className="text-lg font-semibold">{formatPoints(plan.duration)}</span>{" "}
                      {t("charge.points.pointsUnit")}
                      <span className="block text-xs font-normal text-muted-foreground" data-testid="plan-unit-price">
                        {t("charge.points.unitPrice", { price: formatUnitPrice(plan.price, plan.duration) })}
                      </span>
                    </>
                  }
                  bullets={[
                    t("charge.points.interviewEstimate", { min, max }),
                    t(`charge.points.plans.${id}.benefit1`),
                    t(`charge.points.plans.${id}.benefit2`),
                  ]}
                  tierLine={tierLine(id)}
                />
              );
            })}
          </div>
          {preview("credits", pointPlan, pointTitle)}
          <CheckoutBar
            title={pointTitle}
            detail={`${formatPoints(POINT_PLANS[pointPlan].duration)} ${t("charge.points.pointsUnit")}`}
            tierName={projections.get(pointPlan)?.targetTier?.full_name ?? null}
            anchor={planPreviewAnchor("credits")}
            opening={checkout.opening}
            onCheckout={() => void checkout.startCheckout("points", pointPlan)}
          />
        </TabsContent>

        <TabsContent value="membership" className="space-y-5">
          <div role="radiogroup" aria-label={t("charge.tabs.membership")} className="grid gap-3 sm:grid-cols-2 xl:grid-cols-4">
            {MEMBERSHIP_PLAN_IDS.map((id) => {
              const plan = MEMBERSHIP_PLANS[id];
              return (
                <PlanCard
                  key={id}
                  planId={id}
                  selected={proPlan === id}
                  onSelect={() => setProPlan(id)}
                  tag={t(`charge.membership.plans.${id}.tag`)}
                  title={t(`charge.membership.plans.${id}.title`)}
                  price={formatPlanPrice(plan.price)}
                  priceSuffix={t("charge.membership.priceSuffix")}
                  highlight={
                    <span data-testid="plan-duration">
                      {t("charge.membership.unlimitedLabel", { duration: durationText(plan.duration) })}
                    </span>
                  }
                  bullets={[
                    t(`charge.membership.plans.${id}.benefit1`),
                    t(`charge.membership.plans.${id}.benefit2`),
                    t(`charge.membership.plans.${id}.benefit3`),
                  ]}
                  tierLine={tierLine(id)}
                />
              );
            })}
          </div>
          {preview("pro", proPlan, proTitle)}
          <CheckoutBar
            title={proTitle}
            detail={`${formatPlanPrice(MEMBERSHIP_PLANS[proPlan].price)} ${t("charge.membership.priceSuffix")}`}
            tierName={projections.get(proPlan)?.targetTier?.full_name ?? null}
            anchor={planPreviewAnchor("pro")}
            opening={checkout.opening}
            onCheckout={() => void checkout.startCheckout("membership", proPlan)}
          />
        </TabsContent>

        <TabsContent value="code">
          <RechargeCodeForm />
        </TabsContent>
      </Tabs>
      <PendingCheckoutDialog
        pending={checkout.pending}
        refreshing={checkout.refreshing}
        onRefresh={() => void checkout.refreshPendingCheckout()}
        onDismiss={checkout.dismissPending}
      />
    </PageContainer>
  );
}
