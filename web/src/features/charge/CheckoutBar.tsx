import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";
import { Button } from "@/components/ui/button";
import { useIsMobileWeb } from "@/features/layout";
import { mergeClassNames } from "@/lib/utils";

export interface CheckoutBarProps {
  title: string;
  detail: string;
  /** The projected tier's name; the link to the preview shows only when there is one. */
  tierName: string | null;
  anchor: string;
  opening: boolean;
  onCheckout: () => void;
}

/** The bar that stays at the bottom of the tab: what is selected and the way to pay for it. */
export function CheckoutBar({ title, detail, tierName, anchor, opening, onCheckout }: CheckoutBarProps) {
  const { t } = useTranslation();
  // On phones the page's bottom tabs are fixed over the last 4.25 rem; the bar stays above them.
  const phone = useIsMobileWeb();
  return (
    <div
      className={mergeClassNames(
        "sticky z-10 -mx-4 flex flex-wrap items-center justify-between gap-3 border-t bg-background/95 px-4 py-3 backdrop-blur md:mx-0 md:rounded-xl md:border",
        phone ? "bottom-[calc(4.25rem+env(safe-area-inset-bottom))]" : "bottom-0",
      )}
      data-testid="checkout-bar"
    >
      <div className="min-w-0">
        <p className="text-sm font-semibold">{title}</p>
        <p className="text-xs text-muted-foreground">
          {detail}
          {tierName && (
            <>
              {" · "}
              <a href={`#${anchor}`} className="text-primary underline-offset-4 hover:underline">
                {t("charge.planPreview.viewSelected", { tier: tierName })}
              </a>
            </>
          )}
        </p>
      </div>
      <Button onClick={onCheckout} disabled={opening} data-testid="checkout-button">
        {opening ? (
          <Loader2 className="animate-spin" aria-hidden="true" />
        ) : (
          <span className="rounded bg-white/90 px-1.5 text-[13px] font-bold lowercase tracking-tight text-[#635bff]" aria-hidden="true">
            stripe
          </span>
        )}
        {t("charge.stripe.checkoutGeneric")}
      </Button>
    </div>
  );
}
