import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Camera, Info, LogIn, MessagesSquare, UserRound } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/components/ui/tooltip";
import { formatDateTime, useAuth } from "@/features/auth";
import { formatPoints } from "@/features/pricing";
import { mergeClassNames } from "@/lib/utils";
import { Link } from "@/router";
import type { MemberTier, SidebarUser } from "./sidebarUser";
import { useStartDialogs } from "./startDialogs";

const BILLING_RULES = [
  "interviewAssistant",
  "fastInterviewAssistant",
  "normalScreenshot",
  "deepThinkingScreenshot",
  "webSearch",
  "codeVerification",
  "imageProcess",
  "calculator",
  "mockInterview",
  "resumeDiagnosis",
  "resumePredict",
  "interviewerTranslation",
  "aiAnswerTranslation",
] as const;

function MembershipInfo() {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <Tooltip open={open} onOpenChange={setOpen}>
      <TooltipTrigger asChild>
        <button
          type="button"
          className="inline-flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-muted-foreground hover:bg-accent hover:text-foreground"
          aria-label={t("user.membershipComparison")}
          onClick={() => setOpen((value) => !value)}
          data-testid="membership-info"
        >
          <Info className="h-3.5 w-3.5" aria-hidden="true" />
        </button>
      </TooltipTrigger>
      <TooltipContent side="right" align="start" className="w-72 space-y-3 p-3 text-xs">
        <div className="space-y-1.5">
          <p className="font-semibold">{t("user.membershipComparison")}</p>
          <p>
            <span className="font-medium">{t("user.regularMember")}</span>: {t("user.regularMemberDesc")}
          </p>
          <p>
            <span className="font-medium">{t("user.premiumMember")}</span>: {t("user.premiumMemberDesc")}
          </p>
        </div>
        <div className="space-y-1">
          <p className="font-semibold">{t("user.billingRules.title")}</p>
          <ul className="list-disc space-y-0.5 pl-4 text-muted-foreground">
            {BILLING_RULES.map((rule) => (
              <li key={rule}>{t(`user.billingRules.${rule}`)}</li>
            ))}
          </ul>
        </div>
      </TooltipContent>
    </Tooltip>
  );
}

function Avatar({ member, showTag }: { member: boolean; showTag: boolean }) {
  const { t } = useTranslation();
  return (
    <span className="relative inline-flex shrink-0">
      <span
        className={mergeClassNames(
          "flex h-10 w-10 items-center justify-center rounded-full bg-muted text-muted-foreground ring-2 ring-offset-2 ring-offset-background",
          member ? "ring-amber-400" : "ring-border",
        )}
      >
        <UserRound className="h-5 w-5" aria-hidden="true" />
      </span>
      {member && showTag && (
        <span className="absolute -bottom-1.5 left-1/2 -translate-x-1/2 rounded-full bg-amber-400 px-1.5 text-[10px] font-bold leading-4 text-amber-950">
          {t("badges.vip")}
        </span>
      )}
    </span>
  );
}

/** Start an interview or an assessment (sign-in first when signed out). */
export function SidebarStartButtons() {
  const { t } = useTranslation();
  const { startInterview, startWrittenTest } = useStartDialogs();
  const buttons = [
    { label: "buttons.interviewShort", tip: "buttons.startInterview", icon: MessagesSquare, onClick: startInterview },
    { label: "buttons.assessmentShort", tip: "buttons.startWrittenTest", icon: Camera, onClick: startWrittenTest },
  ] as const;
  return (
    <div className="grid grid-cols-2 gap-1.5">
      {buttons.map(({ label, tip, icon: Icon, onClick }, index) => (
        <Tooltip key={label}>
          <TooltipTrigger asChild>
            <Button
              size="sm"
              variant={index === 0 ? "default" : "outline"}
              className="w-full gap-1.5 px-1.5 text-xs [&_svg]:size-3.5"
              onClick={onClick}
              aria-label={t(tip)}
              data-shell-no-drag
            >
              <Icon aria-hidden="true" />
              <span className="truncate">{t(label)}</span>
            </Button>
          </TooltipTrigger>
          <TooltipContent>{t(tip)}</TooltipContent>
        </Tooltip>
      ))}
    </div>
  );
}

/** Signed in: who the user is, their plan and balance, and the two start buttons. */
export function SidebarUserCard({
  user,
  tier,
  collapsed,
}: {
  user: SidebarUser;
  tier: MemberTier | null;
  collapsed: boolean;
}) {
  const { t } = useTranslation();
  const member = user.is_member === true;
  const name = user.user_name || t("home.guestName");

  if (collapsed) {
    return (
      <Tooltip>
        <TooltipTrigger asChild>
          <span className="mx-auto flex" data-testid="sidebar-user" tabIndex={0}>
            <Avatar member={member} showTag={false} />
          </span>
        </TooltipTrigger>
        <TooltipContent side="right">{name}</TooltipContent>
      </Tooltip>
    );
  }

  const expiry = member && user.membership_expired_at ? formatDateTime(user.membership_expired_at) : "";
  return (
    <div className="space-y-3 rounded-xl border bg-card p-3 text-card-foreground" data-testid="sidebar-user">
      <div className="flex items-start gap-3">
        <Avatar member={member} showTag />
        <div className="min-w-0 flex-1 space-y-1">
          <p className="line-clamp-2 break-all text-sm font-semibold leading-5" data-testid="sidebar-user-name">
            {name}
          </p>
          <div className="flex flex-wrap items-center gap-1.5">
            <span
              className={mergeClassNames(
                "rounded-full px-2 py-0.5 text-[11px] font-medium",
                member ? "bg-amber-100 text-amber-900 dark:bg-amber-400/20 dark:text-amber-200" : "bg-muted text-muted-foreground",
              )}
            >
              {member ? t("user.premiumMember") : t("user.regularMember")}
            </span>
            {member && <MembershipInfo />}
            {tier && (
              <Tooltip>
                <TooltipTrigger asChild>
                  <Link
                    to="/my-entitlements"
                    className="rounded-full border px-2 py-0.5 text-[11px] font-medium text-primary hover:bg-accent"
                    data-testid="sidebar-tier"
                    data-shell-no-drag
                  >
                    {[tier.code, tier.name].filter(Boolean).join(" ")}
                  </Link>
                </TooltipTrigger>
                {tier.full_name && <TooltipContent>{tier.full_name}</TooltipContent>}
              </Tooltip>
            )}
          </div>
        </div>
      </div>
      <div className="flex items-center gap-1 text-xs text-muted-foreground">
        {expiry ? (
          <span>
            {t("user.validUntil")} {expiry}
          </span>
        ) : (
          <>
            <span>
              {t("user.remainingPoints")}{" "}
              <span className="font-semibold text-foreground" data-testid="sidebar-points">
                {formatPoints(user.remain_points)}
              </span>
            </span>
            {!member && <MembershipInfo />}
          </>
        )}
      </div>
    </div>
  );
}

/** Signed out: an invitation to sign in (a small tile when collapsed). */
export function SidebarSignInCard({ collapsed }: { collapsed: boolean }) {
  const { t } = useTranslation();
  const { requestLogin } = useAuth();
  if (collapsed) {
    return (
      <Tooltip>
        <TooltipTrigger asChild>
          <Button variant="outline" size="icon" className="mx-auto flex" onClick={requestLogin} aria-label={t("auth.loginAction")}>
            <LogIn aria-hidden="true" />
          </Button>
        </TooltipTrigger>
        <TooltipContent side="right">{t("auth.loginAction")}</TooltipContent>
      </Tooltip>
    );
  }
  return (
    <div className="space-y-2 rounded-xl border bg-card p-3 text-card-foreground" data-testid="sidebar-sign-in">
      <p className="text-sm font-semibold">{t("auth.loginRequired")}</p>
      <p className="text-xs text-muted-foreground">{t("auth.loginDescription")}</p>
      <Button size="sm" className="w-full" onClick={requestLogin} data-shell-no-drag>
        {t("auth.loginAction")}
      </Button>
    </div>
  );
}
