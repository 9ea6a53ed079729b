import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { mergeClassNames } from "@/lib/utils";
import { Link } from "@/router";
import { BOTTOM_TABS, isBottomTabActive } from "./navigation";

const BAR_HEIGHT = "h-[calc(4.25rem+env(safe-area-inset-bottom))]";

/** The phone browser's four main tabs. */
export function MobileBottomTabs({ visible }: { visible: boolean }) {
  const { t } = useTranslation();
  const location = useLocation();
  if (!visible) return null;
  return (
    <>
      <div className={mergeClassNames("shrink-0 md:hidden", BAR_HEIGHT)} aria-hidden="true" />
      <nav
        aria-label={t("aria.mobileTabNavigation")}
        className={mergeClassNames(
          "fixed inset-x-0 bottom-0 z-30 border-t bg-background pb-[env(safe-area-inset-bottom)] md:hidden",
          BAR_HEIGHT,
        )}
        data-testid="mobile-bottom-tabs"
      >
        <div className="mx-auto grid h-[4.25rem] max-w-[448px] grid-cols-4">
          {BOTTOM_TABS.map((tab) => {
            const active = isBottomTabActive(tab, location);
            return (
              <Link
                key={tab.to}
                to={tab.to}
                aria-current={active ? "page" : undefined}
                className={mergeClassNames(
                  "flex flex-col items-center justify-center gap-1 text-[11px] font-medium text-muted-foreground transition-colors",
                  active && "text-primary",
                )}
              >
                <span
                  className={mergeClassNames(
                    "flex h-7 w-12 items-center justify-center rounded-full transition-colors",
                    active && "bg-primary/10",
                  )}
                >
                  <tab.icon className="h-5 w-5" aria-hidden="true" />
                </span>
                {t(tab.labelKey)}
              </Link>
            );
          })}
        </div>
      </nav>
    </>
  );
}
