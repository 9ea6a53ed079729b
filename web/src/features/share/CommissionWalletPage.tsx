import { useMemo, type MouseEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router-dom";
import { ArrowRight, Loader2, Mail, Wallet } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Card } from "@/components/ui/card";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { useUserOverseasCommissions } from "@/api";
import { SignInPromptCard, useAuth } from "@/features/auth";
import { PageContainer, PageHeader } from "@/features/layout";
import { openUrl } from "@/platform/app";
import { isDesktopShell } from "@/platform/environment";
import { SUPPORT_EMAIL } from "@/lib/supportContact";
import { formatCommissionMoney, formatCommissionTime, toCommissionWallet, type CommissionWallet, type OverseasCommissions } from "@/features/referral";

function Figure({ id, label, value, note }: { id: string; label: string; value: string; note: string }) {
  return (
    <Card className="space-y-1 p-5">
      <div className="text-sm text-muted-foreground">{label}</div>
      <div className="text-3xl font-semibold tracking-tight" data-testid={`wallet-${id}`}>
        {value}
      </div>
      <div className="text-xs text-muted-foreground">{note}</div>
    </Card>
  );
}

function TableSection({ title, description, children }: { title: string; description: string; children: ReactNode }) {
  return (
    <Card className="space-y-3 p-5">
      <div>
        <h2 className="font-semibold">{title}</h2>
        <p className="text-sm text-muted-foreground">{description}</p>
      </div>
      {children}
    </Card>
  );
}

function MessageRow({ span, children }: { span: number; children: ReactNode }) {
  return (
    <TableRow>
      <TableCell colSpan={span} className="py-8 text-center text-sm text-muted-foreground">
        {children}
      </TableCell>
    </TableRow>
  );
}

/** What invitations have earned in USD, what has been paid out, and the history behind it. */
export function CommissionWalletPage() {
  const { t, i18n } = useTranslation();
  const { isAuthenticated } = useAuth();
  const query = useUserOverseasCommissions<OverseasCommissions>({ query: { enabled: isAuthenticated } });
  const wallet = useMemo((): { data: CommissionWallet | null; failed: boolean } => {
    if (!query.data) return { data: null, failed: query.isError };
    try {
      return { data: toCommissionWallet(query.data), failed: false };
    } catch {
      return { data: null, failed: true };
    }
  }, [query.data, query.isError]);
  const money = (cents: number | undefined) => (isAuthenticated && wallet.data ? formatCommissionMoney(cents) : "--");

  // The host keeps its window on the app; a mail address goes to the system's mail program.
  const onMail = (event: MouseEvent<HTMLAnchorElement>) => {
    if (!isDesktopShell()) return;
    event.preventDefault();
    void openUrl(`mailto:${SUPPORT_EMAIL}`).catch((error: unknown) => console.warn("Opening the mail program failed:", error));
  };

  return (
    <PageContainer className="mx-auto max-w-5xl space-y-6" data-testid="commission-wallet-page">
      <div className="hidden md:block">
        <PageHeader title={t("share.commission.centerTitle")} description={t("share.commission.centerDescription")} icon={<Wallet aria-hidden="true" />} />
      </div>
      <Card className="flex flex-col gap-3 bg-primary/5 p-5 sm:flex-row sm:items-center sm:justify-between">
        <div>
          <h2 className="font-semibold">{t("share.commission.earningGuideTitle")}</h2>
          <p className="text-sm text-muted-foreground">{t("share.commission.earningGuideDescription")}</p>
        </div>
        <Button asChild className="gap-2">
          <Link to="/share">
            {t("share.commission.earningGuideAction")}
            <ArrowRight className="h-4 w-4" aria-hidden="true" />
          </Link>
        </Button>
      </Card>
      <div className="grid gap-4 sm:grid-cols-2">
        <Figure id="balance" label={t("share.commission.balance")} value={money(wallet.data?.reward_balance)} note={t("share.commission.description")} />
        <Figure id="paid" label={t("share.commission.usedCommission")} value={money(wallet.data?.used_reward)} note={t("share.commission.usedCommissionDescription")} />
      </div>
      <div className="grid gap-4 sm:grid-cols-2">
        {(["withdraw", "deduction"] as const).map((note) => (
          <div key={note} className="rounded-xl border p-4">
            <h3 className="text-sm font-semibold">{t(`share.commission.${note}`)}</h3>
            <p className="text-sm text-muted-foreground">{t(`share.commission.${note}Description`)}</p>
          </div>
        ))}
      </div>
      {isAuthenticated ? (
        <>
          <TableSection title={t("share.commission.details.title")} description={t("share.commission.details.description")}>
            <Table>
              <TableHeader>
                <TableRow>
                  <TableHead>{t("share.commission.details.rewardContent")}</TableHead>
                  <TableHead>{t("share.commission.details.rewardTime")}</TableHead>
                  <TableHead>{t("share.commission.details.rewardSource")}</TableHead>
                </TableRow>
              </TableHeader>
              <TableBody data-testid="commission-records">
                {query.isLoading ? (
                  <MessageRow span={3}>
                    <Loader2 className="mr-2 inline h-4 w-4 animate-spin" aria-hidden="true" />
                    {t("share.commission.loading")}
                  </MessageRow>
                ) : wallet.failed || !wallet.data ? (
                  <MessageRow span={3}>{t("share.commission.error")}</MessageRow>
                ) : wallet.data.reward_records.length === 0 ? (
                  <MessageRow span={3}>{t("share.commission.details.empty")}</MessageRow>
                ) : (
                  wallet.data.reward_records.map((record, index) => (
                    <TableRow key={index}>
                      <TableCell className="font-medium">{formatCommissionMoney(record.amount)}</TableCell>
                      <TableCell>{formatCommissionTime(record.reward_time, i18n.language)}</TableCell>
                      <TableCell>{record.invitee || "-"}</TableCell>
                    </TableRow>
                  ))
                )}
              </TableBody>
            </Table>
          </TableSection>
          <TableSection title={t("share.commission.usageRecords.title")} description={t("share.commission.usageRecords.description")}>
            <Table>
              <TableHeader>
                <TableRow>
                  <TableHead>{t("share.commission.usageRecords.usageMethod")}</TableHead>
                  <TableHead>{t("share.commission.usageRecords.amount")}</TableHead>
                  <TableHead>{t("share.commission.usageRecords.usageTime")}</TableHead>
                </TableRow>
              </TableHeader>
              <TableBody>
                <MessageRow span={3}>{t("share.commission.usageRecords.empty")}</MessageRow>
              </TableBody>
            </Table>
          </TableSection>
        </>
      ) : (
        <SignInPromptCard title={t("auth.loginRequired")} description={t("auth.loginDescription")} actionLabel={t("auth.loginAction")} />
      )}
      <p className="text-center text-sm">
        <a href={`mailto:${SUPPORT_EMAIL}`} onClick={onMail} className="inline-flex items-center gap-1.5 text-primary underline-offset-4 hover:underline">
          <Mail className="h-4 w-4" aria-hidden="true" />
          {t("share.commission.contactSupport")}
        </a>
      </p>
    </PageContainer>
  );
}
