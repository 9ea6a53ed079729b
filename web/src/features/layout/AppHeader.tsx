import { Fragment } from "react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { Menu } from "lucide-react";
import {
  Breadcrumb,
  BreadcrumbItem,
  BreadcrumbLink,
  BreadcrumbList,
  BreadcrumbPage,
  BreadcrumbSeparator,
} from "@/components/ui/breadcrumb";
import { Button } from "@/components/ui/button";
import type { WindowContentProtectionStatus } from "@/features/window";
import { mergeClassNames } from "@/lib/utils";
import { Link } from "@/router";
import { isDesktopShell, isWindowsDesktopShell, usesMacDesktopPaths } from "@/platform/environment";
import { buildBreadcrumbs, routeTitleText } from "./routes";
import { StatusPills } from "./StatusPills";
import { TitleBarSlot } from "@/features/titleBar";
import { startMacWindowDrag } from "./windowDrag";

export interface AppHeaderProps {
  onMenuClick: () => void;
  clickThrough: boolean;
  screenShareProtectionStatus: WindowContentProtectionStatus | null;
  className?: string;
}

export function AppHeader({ onMenuClick, clickThrough, screenShareProtectionStatus, className }: AppHeaderProps) {
  const { t } = useTranslation();
  const location = useLocation();
  const crumbs = buildBreadcrumbs(location.pathname, location.search);
  const desktop = isDesktopShell();
  const windows = isWindowsDesktopShell();
  const dragRegion = usesMacDesktopPaths() || windows;

  // Solid, without a backdrop blur: on a machine without a GPU the compositor spent most of a second
  // on the blur before the first frame; the same holds for the phone bars.
  return (
    <header
      className={mergeClassNames(
        "sticky top-0 z-30 flex h-14 shrink-0 items-center gap-2 border-b bg-background px-3 md:px-6",
        windows && "windows-app-nav windows-titlebar-drag-region h-12",
        className,
      )}
      onMouseDown={startMacWindowDrag}
      data-testid="app-header"
    >
      <Button
        variant="ghost"
        size="icon"
        className="shrink-0 md:hidden"
        onClick={onMenuClick}
        aria-label={t("aria.navigationMenu")}
        data-shell-no-drag
      >
        <Menu aria-hidden="true" />
      </Button>

      <Breadcrumb className="min-w-0">
        <BreadcrumbList className="flex-nowrap overflow-hidden">
          {crumbs.map((crumb, index) => {
            const text = routeTitleText(crumb.title, t);
            return (
              <Fragment key={`${index}-${text}`}>
                {index > 0 && <BreadcrumbSeparator />}
                <BreadcrumbItem className="min-w-0">
                  {crumb.to !== null ? (
                    <BreadcrumbLink asChild>
                      <Link to={crumb.to} className="truncate">
                        {text}
                      </Link>
                    </BreadcrumbLink>
                  ) : (
                    <BreadcrumbPage className="truncate">{text}</BreadcrumbPage>
                  )}
                </BreadcrumbItem>
              </Fragment>
            );
          })}
        </BreadcrumbList>
      </Breadcrumb>

      {dragRegion ? (
        <div className="h-full min-w-12 flex-1" data-shell-drag-region data-testid="header-drag-region" />
      ) : (
        <div className="flex-1" />
      )}

      {desktop && (
        <StatusPills
          protection={screenShareProtectionStatus}
          clickThrough={clickThrough}
          className={windows ? "windows-titlebar-status" : undefined}
        />
      )}
      <TitleBarSlot />
    </header>
  );
}
