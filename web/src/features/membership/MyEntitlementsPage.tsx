import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { SignInPromptCard, useAuth } from "@/features/auth";
import { PageContainer } from "@/features/layout";
import { getAuthGateState, useMemberGrowth } from "@/features/pricing";
import { MembershipSummary } from "./MembershipSummary";
import { TierCarousel } from "./TierCarousel";
import { TierDetail } from "./TierDetail";
import { resolveMembershipView, selectedIndexFor } from "./membershipView";

/** The member tier page: the user's standing, and what every tier unlocks. */
export function MyEntitlementsPage() {
  const { t } = useTranslation();
  const { isAuthenticated, isLoading } = useAuth();
  const gate = getAuthGateState({ isAuthenticated, isAuthLoading: isLoading });
  const growth = useMemberGrowth({ enabled: isAuthenticated });
  const view = resolveMembershipView(gate, growth);

  const readyKey = view.kind === "ready" ? `${view.currentTier.id}:${view.tiers.length}` : "";
  const [selected, setSelected] = useState(0);
  // The stack opens at the user's own tier, and again whenever that tier changes.
  useEffect(() => {
    if (view.kind === "ready") setSelected(selectedIndexFor(view.tiers, view.currentTier));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [readyKey]);

  if (view.kind === "loading") {
    return (
      <PageContainer>
        <div className="flex min-h-[320px] items-center justify-center gap-2 text-sm text-muted-foreground" role="status">
          <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
          Loading your benefits
        </div>
      </PageContainer>
    );
  }
  if (view.kind === "error") {
    return (
      <PageContainer>
        <Card className="mx-auto flex max-w-md flex-col items-center gap-3 p-8 text-center" role="alert">
          <h2 className="text-lg font-semibold">Could not load benefits</h2>
          <p className="text-sm text-muted-foreground">Please try again or refresh this page.</p>
          <Button onClick={() => void growth.refetch()}>Retry</Button>
        </Card>
      </PageContainer>
    );
  }

  const index = Math.min(selected, view.tiers.length - 1);
  const tier = view.tiers[index]!;
  return (
    <PageContainer className="mx-auto max-w-5xl space-y-6" data-testid="my-entitlements-page">
      {view.signedIn ? (
        <MembershipSummary
          currentTier={view.currentTier}
          nextTier={view.nextTier}
          progressPercent={view.progressPercent}
          cumulativeAmountCents={view.cumulativeAmountCents}
        />
      ) : (
        <SignInPromptCard title={t("auth.loginRequired")} description={t("auth.loginDescription")} actionLabel={t("auth.loginAction")} />
      )}
      <TierCarousel tiers={view.tiers} currentTier={view.currentTier} nextTier={view.nextTier} selectedIndex={index} onSelect={setSelected} />
      <TierDetail tier={tier} />
    </PageContainer>
  );
}
