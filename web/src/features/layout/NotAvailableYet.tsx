import { Construction } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Link, useModals } from "@/router";
import { EmptyState } from "./EmptyState";
import { PageContainer } from "./PageContainer";
import { PageHeader } from "./PageHeader";
import { resolveRouteTitle, routeTitleText } from "./routes";

export interface NotAvailableYetProps {
  /** The screen's name; by default the title of the current address. */
  title?: string;
}

/**
 * What a route shows while its screen is not part of this version: its name and an honest
 * notice, never a silent trip back to the home page.
 */
export function NotAvailableYet({ title }: NotAvailableYetProps) {
  const { t } = useTranslation();
  const { pathname, search } = useLocation();
  const source = new URLSearchParams(search).get("source");
  const name = title ?? routeTitleText(resolveRouteTitle(pathname, source), t);
  return (
    <PageContainer data-testid="not-available-yet">
      <PageHeader title={name} />
      <EmptyState
        icon={<Construction aria-hidden="true" />}
        title={t("notAvailable.title")}
        description={t("notAvailable.description")}
        action={
          <Button asChild variant="outline">
            <Link to="/home">{t("notAvailable.backHome")}</Link>
          </Button>
        }
      />
    </PageContainer>
  );
}

/** The same notice for a dialog route: closing it returns to the page underneath. */
export function NotAvailableYetDialog({ title }: { title: string }) {
  const { t } = useTranslation();
  const { close } = useModals();
  return (
    <Dialog open onOpenChange={(open) => !open && close()}>
      <DialogContent className="sm:max-w-md" data-testid="not-available-yet">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="sr-only">{t("notAvailable.description")}</DialogDescription>
        </DialogHeader>
        <EmptyState
          className="min-h-0 py-2 md:min-h-0"
          icon={<Construction aria-hidden="true" />}
          title={t("notAvailable.title")}
          description={t("notAvailable.description")}
          action={
            <Button variant="outline" onClick={() => close()}>
              {t("common.close")}
            </Button>
          }
        />
      </DialogContent>
    </Dialog>
  );
}
