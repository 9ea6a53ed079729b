import { Fragment, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Card } from "@/components/ui/card";
import { mergeClassNames } from "@/lib/utils";
import type { GrowthTier } from "@/features/pricing";
import { getCommissionRate } from "@/features/referral";

/** Sign-up rewards are paid for this many friends (the service's limit). */
const REWARDED_INVITES = 20;
const FRIEND_REWARD_FALLBACK = 10;

/** A rule sentence: plain parts and emphasised fragments, with a blank between them except in Chinese. */
function Rule({ parts, chinese }: { parts: { text: string; strong?: boolean }[]; chinese: boolean }) {
  const joiner = chinese ? "" : " ";
  return (
    <li className="flex gap-2 text-sm leading-6 text-muted-foreground">
      <span aria-hidden="true">•</span>
      <span>
        {parts.map((part, index) => (
          <Fragment key={index}>
            {index > 0 && joiner}
            {part.strong ? <strong className="font-semibold text-primary">{part.text.trim()}</strong> : part.text.trim()}
          </Fragment>
        ))}
      </span>
    </li>
  );
}

function Block({ title, aside, children }: { title: string; aside?: ReactNode; children: ReactNode }) {
  return (
    <div className="space-y-3 rounded-xl border p-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="font-semibold">{title}</h3>
        {aside}
      </div>
      {children}
    </div>
  );
}

export interface ShareRulesProps {
  tiers: readonly Partial<GrowthTier>[];
  currentTier: Partial<GrowthTier> | undefined;
}

/** How invitations pay: the sign-up reward, the purchase commission by tier, and the notes. */
export function ShareRules({ tiers, currentTier }: ShareRulesProps) {
  const { t, i18n } = useTranslation();
  const chinese = (i18n.resolvedLanguage ?? i18n.language ?? "").startsWith("zh");
  const rate = getCommissionRate(currentTier);
  const reward = typeof currentTier?.friend_point_reward === "number" ? currentTier.friend_point_reward : FRIEND_REWARD_FALLBACK;
  const k = (key: string, options?: Record<string, unknown>) => t(`share.rules.${key}`, options ?? {}) as string;
  return (
    <Card className="space-y-4 p-5" data-testid="share-rules">
      <Block
        title={k("registrationReward.title")}
        aside={
          <span className="text-sm">
            <strong className="text-primary">{k("registrationReward.commissionAmount", { count: reward })}</strong>{" "}
            <span className="text-muted-foreground">{k("registrationReward.commissionTip")}</span>
          </span>
        }
      >
        <ul className="space-y-1">
          <Rule
            chinese={chinese}
            parts={[
              { text: k("registrationReward.rule1") },
              { text: k("registrationReward.register"), strong: true },
              { text: k("registrationReward.rule1_2") },
              { text: k("registrationReward.oneMinute", { count: reward }), strong: true },
              { text: k("registrationReward.rule1_3") },
            ]}
          />
          <Rule
            chinese={chinese}
            parts={[
              { text: k("registrationReward.rule2") },
              { text: k("registrationReward.twenty", { count: REWARDED_INVITES }), strong: true },
              { text: k("registrationReward.rule2_2") },
            ]}
          />
          <Rule chinese={chinese} parts={[{ text: k("registrationReward.rule3") }]} />
        </ul>
      </Block>
      <Block
        title={k("rechargeReward.title")}
        aside={
          <span className="rounded-full bg-primary/10 px-2.5 py-0.5 text-sm font-medium text-primary" data-testid="share-rate-badge">
            {currentTier?.full_name ?? "L1"} · {rate}%
          </span>
        }
      >
        <div className="grid grid-cols-5 gap-1.5" data-testid="share-tier-rates">
          {tiers.map((tier, index) => {
            const current = currentTier !== undefined && (tier === currentTier || tier.id === currentTier.id);
            return (
              <div
                key={tier.id ?? index}
                aria-current={current ? "true" : undefined}
                className={mergeClassNames(
                  "rounded-lg border px-1 py-2 text-center text-xs",
                  current ? "border-primary bg-primary text-primary-foreground" : "bg-muted/40",
                )}
              >
                <div className="font-semibold">{tier.code}</div>
                <div>{getCommissionRate(tier)}%</div>
              </div>
            );
          })}
        </div>
        <ul className="space-y-1">
          <Rule
            chinese={chinese}
            parts={[
              { text: k("rechargeReward.rule1") },
              { text: k("rechargeReward.commissionPercent", { percent: rate }), strong: true },
              { text: k("rechargeReward.rule1_2") },
            ]}
          />
          <Rule chinese={chinese} parts={[{ text: k("rechargeReward.rule2", { amount: rate }) }]} />
          <Rule
            chinese={chinese}
            parts={[
              { text: k("rechargeReward.rule3") },
              { text: k("rechargeReward.twentyFourHours"), strong: true },
              { text: k("rechargeReward.rule3_2") },
            ]}
          />
        </ul>
      </Block>
      <Block title={k("notes.title")}>
        <ul className="space-y-1">
          <Rule chinese={chinese} parts={[{ text: k("notes.rule1") }, { text: k("notes.invitationLimit"), strong: true }]} />
          <Rule chinese={chinese} parts={[{ text: k("notes.rule2") }]} />
          <Rule chinese={chinese} parts={[{ text: k("notes.rule3") }]} />
        </ul>
      </Block>
    </Card>
  );
}
