import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import type { PendingCheckout } from "./pendingCheckout";

export interface PendingCheckoutDialogProps {
  pending: PendingCheckout | null;
  refreshing: boolean;
  onRefresh: () => void;
  onDismiss: () => void;
}

/** Open while a checkout waits for its payment; closing it forgets the checkout. */
export function PendingCheckoutDialog({ pending, refreshing, onRefresh, onDismiss }: PendingCheckoutDialogProps) {
  const { t } = useTranslation();
  const group = pending?.planType === "membership" ? "membership" : "points";
  const plan = pending ? t(`charge.${group}.plans.${pending.planName}.title`, { defaultValue: pending.planName }) : "";
  return (
    <Dialog open={pending !== null} onOpenChange={(open) => !open && onDismiss()}>
      <DialogContent data-testid="pending-checkout-dialog">
        <DialogHeader>
          <DialogTitle>{t("charge.stripe.pendingTitle")}</DialogTitle>
          <DialogDescription>{t("charge.stripe.pendingDescription", { plan })}</DialogDescription>
        </DialogHeader>
        <p className="text-sm text-muted-foreground">{t("charge.stripe.pendingDelayHint")}</p>
        <DialogFooter className="gap-2">
          <Button variant="outline" onClick={onDismiss}>
            {t("charge.stripe.dismiss")}
          </Button>
          <Button onClick={onRefresh} disabled={refreshing}>
            {refreshing && <Loader2 className="animate-spin" aria-hidden="true" />}
            {t("charge.stripe.refreshButton")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
