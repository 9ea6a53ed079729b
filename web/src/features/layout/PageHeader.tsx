import { useEffect, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { useLocation } from "react-router-dom";
import { mergeClassNames } from "@/lib/utils";
import { hasMobileHeaderSlot } from "./routes";
import { useIsMobileWeb } from "./useShellEnvironment";

export const MOBILE_HEADER_ACTION_SLOT_ID = "mobile-shell-header-action-slot";

/** The phone top bar's action slot, while this page has one; null otherwise. */
function useMobileHeaderSlot(): HTMLElement | null {
  const { pathname } = useLocation();
  const mobile = useIsMobileWeb();
  const wanted = mobile && hasMobileHeaderSlot(pathname);
  const [slot, setSlot] = useState<HTMLElement | null>(null);
  useEffect(() => {
    // The top bar renders before the page, so its slot is in the document by now.
    setSlot(wanted ? document.getElementById(MOBILE_HEADER_ACTION_SLOT_ID) : null);
  }, [wanted, pathname]);
  return wanted ? slot : null;
}

export interface MobileHeaderActionProps {
  children: ReactNode;
  className?: string;
}

/** Puts a page's action into the phone top bar; renders nothing elsewhere. */
export function MobileHeaderAction({ children, className }: MobileHeaderActionProps) {
  const slot = useMobileHeaderSlot();
  if (!slot) return null;
  return createPortal(
    <div className={mergeClassNames("flex h-11 max-w-[10.5rem] items-center justify-end overflow-hidden", className)}>
      {children}
    </div>,
    slot,
  );
}

export interface PageHeaderProps {
  title: ReactNode;
  description?: ReactNode;
  icon?: ReactNode;
  action?: ReactNode;
  iconClassName?: string;
  className?: string;
}

export function PageHeader({ title, description, icon, action, iconClassName, className }: PageHeaderProps) {
  const { pathname } = useLocation();
  const mobile = useIsMobileWeb();
  // On phones the top bar already shows the title; the action moves up there too.
  const inTopBar = mobile && hasMobileHeaderSlot(pathname);
  return (
    <>
      <header
        className={mergeClassNames(
          "mb-4 flex flex-col gap-3 sm:flex-row sm:items-start sm:justify-between md:mb-6",
          inTopBar && "hidden md:flex",
          className,
        )}
      >
        <div className="flex min-w-0 items-start gap-3">
          {icon && (
            <div
              className={mergeClassNames(
                "flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-primary/10 text-primary [&_svg]:h-5 [&_svg]:w-5",
                iconClassName,
              )}
            >
              {icon}
            </div>
          )}
          <div className="min-w-0">
            <h1 className="text-2xl font-semibold tracking-tight">{title}</h1>
            {description && <p className="mt-1 text-sm text-muted-foreground">{description}</p>}
          </div>
        </div>
        {action && <div className="flex shrink-0 flex-wrap items-center gap-2">{action}</div>}
      </header>
      {action && inTopBar && <MobileHeaderAction>{action}</MobileHeaderAction>}
    </>
  );
}
