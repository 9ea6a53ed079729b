import { useEffect, useState, type KeyboardEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Link, useNavigate } from "react-router-dom";
import { BookOpen, Camera, FileText, Library, Mic, MessagesSquare, UserRound, type LucideIcon } from "lucide-react";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { useUserInfo, useUserRewardInfo } from "@/api";
import { SignInDialog, formatDateTime, useAuth, useLogout } from "@/features/auth";
import { formatPoints, useMemberGrowth } from "@/features/pricing";
import { withFromMePath } from "@/router";

interface UserRecord {
  user_name?: string;
  is_member?: boolean;
  membership_expired_at?: string;
  remain_points?: unknown;
}
interface RewardRecord {
  invite_count?: number;
  total_reward_time?: number;
}

const ENTRIES: { path: string; key: string; icon: LucideIcon; color: string }[] = [
  { path: "/interview", key: "interviewRecords", icon: MessagesSquare, color: "text-blue-500" },
  { path: "/written-test", key: "writtenRecords", icon: Camera, color: "text-violet-500" },
  { path: "/mock-interview", key: "mockRecords", icon: Mic, color: "text-emerald-500" },
  { path: "/resume", key: "resume", icon: FileText, color: "text-orange-500" },
  { path: "/hotwords", key: "hotwords", icon: BookOpen, color: "text-pink-500" },
  { path: "/knowledge", key: "knowledge", icon: Library, color: "text-cyan-500" },
];

/** The account page: who is signed in, their credits and rewards, and the ways into their records. */
export function AccountPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const logout = useLogout();
  const { isAuthenticated } = useAuth();
  const [dialogOpen, setDialogOpen] = useState(false);
  const [target, setTarget] = useState<string | null>(null);

  const user = useUserInfo<UserRecord>({ query: { enabled: isAuthenticated } });
  const reward = useUserRewardInfo<RewardRecord>({ query: { enabled: isAuthenticated } });
  const growth = useMemberGrowth({ enabled: isAuthenticated });

  useEffect(() => {
    if (!isAuthenticated) return;
    setDialogOpen(false);
    if (target !== null) {
      setTarget(null);
      navigate(withFromMePath(target));
    }
  }, [isAuthenticated, target, navigate]);

  const askToSignIn = (remember: string | null = null) => {
    setTarget(remember);
    setDialogOpen(true);
  };
  const onDialogChange = (open: boolean) => {
    setDialogOpen(open);
    if (!open && !isAuthenticated) setTarget(null);
  };
  const signInTrigger = isAuthenticated
    ? {}
    : {
        role: "button",
        tabIndex: 0,
        onClick: () => askToSignIn(),
        onKeyDown: (event: KeyboardEvent) => {
          if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            askToSignIn();
          }
        },
      };

  const info = user.data;
  const tier = growth.data?.current_tier?.full_name;
  const figure = (value: ReactNode) => (isAuthenticated ? value : "--");
  const rewardMinutes = Math.floor((reward.data?.total_reward_time ?? 0) / 60);

  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-4 p-4" data-testid="me-page">
      <Card className="flex items-center gap-4 p-4" {...signInTrigger} data-testid="me-header">
        <UserRound className="h-12 w-12 rounded-full bg-muted p-2" aria-hidden="true" />
        <div className="flex flex-col gap-1">
          <span className="text-lg font-semibold" data-testid="me-name">
            {isAuthenticated ? info?.user_name || "--" : t("home.guestName")}
          </span>
          {isAuthenticated && (
            <div className="flex flex-wrap items-center gap-2">
              <Badge variant={info?.is_member ? "default" : "secondary"}>
                {info?.is_member ? t("user.premiumMember") : t("user.regularMember")}
              </Badge>
              {tier && (
                <Link to={withFromMePath("/my-entitlements")} aria-label={`查看我的权益 ${tier}`}>
                  <Badge variant="outline">{tier}</Badge>
                </Link>
              )}
              {info?.is_member && info.membership_expired_at && (
                <span className="text-xs text-muted-foreground">
                  {t("user.validUntil")} {formatDateTime(info.membership_expired_at)}
                </span>
              )}
            </div>
          )}
        </div>
      </Card>

      <Card className="p-4" {...signInTrigger} data-testid="me-credits">
        <div className="text-sm text-muted-foreground">{t("user.remainingPoints")}</div>
        <div className="text-2xl font-semibold">
          {isAuthenticated ? (user.isLoading ? "--" : formatPoints(info?.remain_points)) : t("auth.loginToView")}
        </div>
      </Card>

      <Card className="flex flex-col gap-3 p-4">
        <div className="font-semibold">{t("mePage.promotion.title")}</div>
        <div className="grid grid-cols-2 gap-2">
          <div>
            <div className="text-xs text-muted-foreground">{t("share.invitedCount")}</div>
            <div data-testid="me-invited">
              {figure(reward.data?.invite_count ?? 0)} {t("share.people")}
            </div>
          </div>
          <div>
            <div className="text-xs text-muted-foreground">{t("share.totalReward")}</div>
            <div data-testid="me-reward">
              {figure(rewardMinutes)} {t("share.minutes")}
            </div>
          </div>
        </div>
        <div className="flex gap-2">
          {(
            [
              ["/share", "mePage.promotion.primaryAction"],
              ["/commission-wallet", "mePage.promotion.walletAction"],
            ] as const
          ).map(([path, key]) =>
            isAuthenticated ? (
              <Button key={path} asChild variant={path === "/share" ? "default" : "outline"}>
                <Link to={withFromMePath(path)}>{t(key)}</Link>
              </Button>
            ) : (
              <Button key={path} variant={path === "/share" ? "default" : "outline"} onClick={() => askToSignIn(path)}>
                {t(key)}
              </Button>
            ),
          )}
        </div>
      </Card>

      {(
        [
          ["mePage.personal.recordsTitle", ENTRIES.slice(0, 3)],
          ["mePage.personal.resourcesTitle", ENTRIES.slice(3)],
        ] as const
      ).map(([title, entries]) => (
        <Card key={title} className="p-2">
          <div className="px-2 py-1 font-semibold">{t(title)}</div>
          {entries.map(({ path, key, icon: Icon, color }) => {
            const body = (
              <>
                <Icon className={`h-5 w-5 ${color}`} aria-hidden="true" />
                <span className="flex flex-col text-left">
                  <span>{t(`mePage.personal.${key}`)}</span>
                  <span className="text-xs text-muted-foreground">{t(`mePage.personal.${key}Description`)}</span>
                </span>
              </>
            );
            const className = "flex w-full items-center gap-3 rounded-md p-2 hover:bg-accent";
            return isAuthenticated ? (
              <Link key={path} to={withFromMePath(path)} className={className}>
                {body}
              </Link>
            ) : (
              <button key={path} type="button" className={className} onClick={() => askToSignIn()}>
                {body}
              </button>
            );
          })}
        </Card>
      ))}

      {isAuthenticated && (
        <Button variant="outline" onClick={() => void logout()}>
          {t("buttons.logout")}
        </Button>
      )}

      <SignInDialog open={dialogOpen && !isAuthenticated} onOpenChange={onDialogChange} title={t("auth.loginRequired")} />
    </div>
  );
}
