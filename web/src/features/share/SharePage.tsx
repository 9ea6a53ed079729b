import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Copy, Gift, Loader2 } from "lucide-react";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { useUserInfo, useUserReferralCode, useUserRewardInfo } from "@/api";
import { SignInPromptCard, useAuth } from "@/features/auth";
import { PageContainer, PageHeader } from "@/features/layout";
import { STATIC_GROWTH_TIERS, useMemberGrowth } from "@/features/pricing";
import { copyText } from "@/lib/copyText";
import { ShareRules } from "./ShareRules";
import { SharePoster } from "./SharePoster";
import { buildReferralLink } from "@/features/referral";

interface RewardInfo {
  invite_count?: number;
  total_reward_time?: number;
}

function CopyAction({ text, label, success }: { text: string | null; label: string; success: string }) {
  const { t } = useTranslation();
  const [copying, setCopying] = useState(false);
  const copy = async () => {
    if (!text) return;
    setCopying(true);
    const ok = await copyText(text);
    setCopying(false);
    if (ok) toast.success(success);
    else toast.error(t("share.copyFailed"));
  };
  return (
    <Button variant="outline" onClick={copy} disabled={!text || copying} className="shrink-0 gap-2">
      {copying ? <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" /> : <Copy className="h-4 w-4" aria-hidden="true" />}
      {label}
    </Button>
  );
}

function Stat({ label, value, unit }: { label: string; value: ReactNode; unit: string }) {
  return (
    <div className="rounded-xl bg-primary/5 px-4 py-3">
      <div className="text-xs text-muted-foreground">{label}</div>
      <div className="text-2xl font-semibold">
        {value} <span className="text-sm font-normal text-muted-foreground">{unit}</span>
      </div>
    </div>
  );
}

function Section({ title, description, children }: { title: string; description?: string; children: ReactNode }) {
  return (
    <Card className="space-y-3 p-5">
      <div>
        <h2 className="font-semibold">{title}</h2>
        {description && <p className="text-sm text-muted-foreground">{description}</p>}
      </div>
      {children}
    </Card>
  );
}

/** The invitation page: what the user has earned, their link in three forms, and the rules. */
export function SharePage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  const user = useUserInfo<{ user_id?: number | string }>({ query: { enabled: isAuthenticated } });
  const userId = isAuthenticated ? user.data?.user_id : undefined;
  const referral = useUserReferralCode(userId);
  const reward = useUserRewardInfo<RewardInfo>({ query: { enabled: isAuthenticated } });
  const growth = useMemberGrowth({ enabled: isAuthenticated });

  const link = buildReferralLink({ signedIn: isAuthenticated, code: referral.data?.code });
  const tiers = growth.data?.tiers?.length ? growth.data.tiers : STATIC_GROWTH_TIERS;
  const currentTier = growth.data?.current_tier ?? tiers[0];
  const figure = (value: number | undefined, scale = 1) =>
    isAuthenticated && typeof value === "number" ? Math.floor(value / scale) : "--";
  const pending = (
    <p className="flex items-center gap-2 text-sm text-muted-foreground" role="status">
      <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
      {t("share.linkPending")}
    </p>
  );

  return (
    <PageContainer className="mx-auto max-w-5xl space-y-6" data-testid="share-page">
      <PageHeader title={t("share.title")} description={t("share.description")} icon={<Gift aria-hidden="true" />} />
      <div className="grid grid-cols-2 gap-3">
        <Stat label={t("share.invitedCount")} value={figure(reward.data?.invite_count)} unit={t("share.people")} />
        <Stat label={t("share.totalReward")} value={figure(reward.data?.total_reward_time, 60)} unit={t("share.minutes")} />
      </div>
      {isAuthenticated ? (
        <div className="grid gap-6 lg:grid-cols-[minmax(0,1fr)_22rem]">
          <div className="space-y-6">
            <Section title={t("share.shareInstructions")}>
              {link ? (
                <div className="flex flex-col gap-2 sm:flex-row sm:items-center">
                  <code className="min-w-0 flex-1 break-all rounded-md bg-muted px-3 py-2 text-sm" data-testid="referral-link">
                    {link}
                  </code>
                  <CopyAction text={link} label={t("share.copyLink")} success={t("share.copySuccess")} />
                </div>
              ) : (
                pending
              )}
            </Section>
            <Section title={t("share.shareText.title")} description={t("share.shareText.description")}>
              {link ? (
                <>
                  <p className="whitespace-pre-line rounded-md bg-muted px-3 py-2 text-sm" data-testid="share-text">
                    {t("share.shareText.content", { link, interpolation: { escapeValue: false } })}
                  </p>
                  <CopyAction
                    text={t("share.shareText.content", { link, interpolation: { escapeValue: false } })}
                    label={t("share.copyShareText")}
                    success={t("share.copyShareTextSuccess")}
                  />
                </>
              ) : (
                pending
              )}
            </Section>
          </div>
          <Section title={t("share.poster.title")} description={t("share.poster.description")}>
            {link ? <SharePoster link={link} /> : pending}
          </Section>
        </div>
      ) : (
        <SignInPromptCard title={t("auth.loginRequired")} description={t("auth.loginDescription")} actionLabel={t("auth.loginAction")} />
      )}
      <ShareRules tiers={tiers} currentTier={currentTier} />
    </PageContainer>
  );
}
