import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { ChevronLeft } from "lucide-react";
import { Button } from "@/components/ui/button";
import { mergeClassNames } from "@/lib/utils";
import { useNavigate } from "@/router";
import { MOBILE_HEADER_ACTION_SLOT_ID } from "./PageHeader";
import { resolveMobileBackTarget, resolveRouteTitle, routeTitleText } from "./routes";

const BAR_HEIGHT = "h-[calc(56px+env(safe-area-inset-top))]";

/** The phone browser's top bar: back, the page's title and the page's own action. */
export function MobileTopBar({ visible }: { visible: boolean }) {
  const { t } = useTranslation();
  const { pathname, search } = useLocation();
  const navigate = useNavigate();
  if (!visible) return null;
  const title = routeTitleText(resolveRouteTitle(pathname, new URLSearchParams(search).get("source")), t);
  const back = resolveMobileBackTarget(pathname, search);
  return (
    <>
      <div
        className={mergeClassNames(
          "fixed inset-x-0 top-[var(--app-titlebar-height)] z-30 flex items-end border-b bg-background px-2 pt-[env(safe-area-inset-top)] md:hidden",
          BAR_HEIGHT,
        )}
        data-testid="mobile-top-bar"
      >
        <div className="flex h-14 w-full items-center gap-1">
          <Button
            variant="ghost"
            size="icon"
            className="shrink-0"
            aria-label={t("common.back")}
            onClick={() => back !== null && navigate(back)}
            data-testid="mobile-back"
          >
            <ChevronLeft className="!h-5 !w-5" aria-hidden="true" />
          </Button>
          <h1 className="min-w-0 flex-1 truncate text-base font-semibold" data-testid="mobile-title">
            {title}
          </h1>
          <div id={MOBILE_HEADER_ACTION_SLOT_ID} className="flex shrink-0 items-center justify-end" />
        </div>
      </div>
      <div className={mergeClassNames("shrink-0 md:hidden", BAR_HEIGHT)} aria-hidden="true" />
    </>
  );
}
