import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { useQueryClient } from "@tanstack/react-query";
import { toast } from "sonner";
import { Ticket } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { getUserInfoQueryKey, useUserUseRechargeCodeMutation } from "@/api";
import { useAuth } from "@/features/auth";
import { MEMBER_GROWTH_QUERY_KEY } from "@/features/pricing";

/** Redeeming a recharge code; whatever the service's reason for a refusal, the user sees one text. */
export function RechargeCodeForm() {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const { isAuthenticated, requestLogin } = useAuth();
  const [code, setCode] = useState("");
  const redeem = useUserUseRechargeCodeMutation();

  const onSubmit = async (event: FormEvent) => {
    event.preventDefault();
    if (!isAuthenticated) {
      requestLogin();
      return;
    }
    const trimmed = code.trim();
    if (trimmed === "") {
      toast.warning(t("charge.pleaseEnterCode"));
      return;
    }
    try {
      await redeem.mutateAsync({ code: trimmed });
    } catch {
      toast.error(t("charge.rechargeError"));
      return;
    }
    toast.success(t("charge.rechargeSuccess"));
    setCode("");
    void queryClient.invalidateQueries({ queryKey: MEMBER_GROWTH_QUERY_KEY });
    void queryClient.invalidateQueries({ queryKey: getUserInfoQueryKey() });
  };

  return (
    <div className="grid gap-6 md:grid-cols-[minmax(0,3fr)_minmax(0,2fr)]">
      <form onSubmit={onSubmit} className="space-y-3 rounded-xl border bg-card p-5 text-card-foreground" data-testid="recharge-code-form">
        <p className="flex items-center gap-1.5 text-xs font-medium uppercase tracking-wide text-primary">
          <Ticket className="size-3.5" aria-hidden="true" />
          {t("charge.codeRecharge.eyebrow")}
        </p>
        <h2 className="text-lg font-semibold">{t("charge.codeRecharge.title")}</h2>
        <p className="text-sm text-muted-foreground">{t("charge.codeRecharge.description")}</p>
        <div className="flex flex-col gap-2 sm:flex-row">
          <Input
            value={code}
            onChange={(event) => setCode(event.target.value)}
            placeholder={t("charge.codeRecharge.placeholder")}
            aria-label={t("charge.codeRecharge.placeholder")}
            maxLength={64}
            autoComplete="off"
          />
          <Button type="submit" disabled={redeem.isPending}>
            {redeem.isPending ? t("charge.codeRecharge.buttonLoading") : t("charge.codeRecharge.button")}
          </Button>
        </div>
      </form>
      <div className="space-y-3 rounded-xl border bg-muted/40 p-5 text-sm">
        <ol className="space-y-2">
          {(["step1", "step2", "step3"] as const).map((step, index) => (
            <li key={step} className="flex gap-2">
              <span className="flex size-5 shrink-0 items-center justify-center rounded-full bg-primary text-[11px] font-semibold text-primary-foreground">
                {index + 1}
              </span>
              <span>{t(`charge.codeRecharge.usage.${step}`)}</span>
            </li>
          ))}
        </ol>
        <p className="text-xs text-muted-foreground">{t("charge.codeRecharge.usage.note")}</p>
      </div>
    </div>
  );
}
