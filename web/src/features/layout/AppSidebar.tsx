import { useCallback, useEffect, useId, useState, type CSSProperties, type MouseEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import { ChevronDown, ChevronLeft, ChevronRight } from "lucide-react";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/components/ui/tooltip";
import { mergeClassNames } from "@/lib/utils";
import { Link } from "@/router";
import { BrandWordmark } from "./BrandWordmark";
import { isDesktopShell, isMacDesktopShell } from "@/platform/environment";
import { groupOwningPath, isNavItemActive, visibleSidebarEntries, type NavItem, type SidebarGroupKey } from "./navigation";
import { readSidebarGroups, writeSidebarGroups, type SidebarGroups } from "./sidebarGroups";
import { NavBadge, SidebarNavGroup } from "./SidebarNavGroup";
import { SidebarSignInCard, SidebarStartButtons, SidebarUserCard } from "./SidebarUserCard";
import { couponBadgeCount, useSidebarMemberTier, type SidebarUser } from "./sidebarUser";
import { startMacWindowDrag, startWindowsTitleBarDrag } from "./windowDrag";

export const SIDEBAR_WIDTH_EXPANDED = 256;
export const SIDEBAR_WIDTH_COLLAPSED = 64;
export const SIDEBAR_WIDTH_DRAWER = 280;

export interface AppSidebarProps {
  collapsed: boolean;
  onCollapsedChange?: (collapsed: boolean) => void;
  className?: string;
  style?: CSSProperties;
  /** Called on every item click; the drawer closes itself with it. */
  onNavigate?: () => void;
  /** Drawn inside the phone drawer: never collapsed, no window drag, no collapse toggle. */
  inDrawer?: boolean;
  /** The button row at the foot (settings, support, sign-out). */
  footer?: (collapsed: boolean) => ReactNode;
}

function useOpenGroups(pathname: string) {
  const [groups, setGroups] = useState<SidebarGroups>(() => readSidebarGroups());

  // Arriving inside a closed group opens it for this visit; the stored choice stays as it was.
  useEffect(() => {
    const owner = groupOwningPath(pathname);
    if (owner) setGroups((current) => (current[owner] ? current : { ...current, [owner]: true }));
  }, [pathname]);

  const toggle = useCallback((key: SidebarGroupKey) => {
    setGroups((current) => {
      const next = { ...current, [key]: !current[key] };
      writeSidebarGroups(next);
      return next;
    });
  }, []);

  return { groups, toggle };
}

function itemClass(active: boolean, collapsed: boolean) {
  return mergeClassNames(
    "flex items-center gap-3 rounded-lg text-sm text-muted-foreground transition-colors hover:bg-accent hover:text-foreground",
    collapsed ? "mx-auto h-10 w-10 justify-center" : "h-9 px-3",
    active && "bg-primary/10 font-medium text-primary hover:bg-primary/15 hover:text-primary",
  );
}

function SidebarBody({
  user,
  collapsed,
  onCollapsedChange,
  className,
  style,
  onNavigate,
  inDrawer = false,
  footer,
}: AppSidebarProps & { user: SidebarUser | null }) {
  const { t } = useTranslation();
  const location = useLocation();
  const { groups, toggle } = useOpenGroups(location.pathname);
  const contentIdBase = useId();
  const signedIn = user !== null;
  const tier = useSidebarMemberTier(signedIn);
  const coupons = couponBadgeCount(user);
  const desktop = isDesktopShell();
  const isActive = (item: NavItem) => isNavItemActive(item.to, location, signedIn);

  const badgeOf = (item: NavItem, everyBadge: boolean): string | null => {
    if (item.badge === "coupons") return coupons !== null ? `${coupons} ${t("badges.coupons")}` : null;
    if (item.badge === "inviteReward") return !signedIn || everyBadge ? t("badges.inviteReward") : null;
    return null;
  };

  const onHeaderMouseDown = inDrawer
    ? undefined
    : (event: MouseEvent) => {
        startMacWindowDrag(event);
        startWindowsTitleBarDrag(event);
      };

  const renderItem = (item: NavItem, nested: boolean) => {
    const active = isActive(item);
    const badge = badgeOf(item, false);
    const link = (
      <Link
        key={item.to}
        to={item.to}
        aria-current={active ? "page" : undefined}
        aria-label={collapsed ? t(item.labelKey) : undefined}
        onClick={onNavigate}
        className={mergeClassNames(itemClass(active, collapsed), nested && "gap-2 pl-6 pr-2 text-[13px]")}
      >
        <item.icon className={nested ? "h-4 w-4 shrink-0" : "h-[18px] w-[18px] shrink-0"} aria-hidden="true" />
        {!collapsed && <span className="min-w-0 flex-1 truncate">{t(item.labelKey)}</span>}
        {!collapsed && badge && <NavBadge text={badge} />}
      </Link>
    );
    if (!collapsed) return link;
    return (
      <Tooltip key={item.to}>
        <TooltipTrigger asChild>{link}</TooltipTrigger>
        <TooltipContent side="right">{t(item.labelKey)}</TooltipContent>
      </Tooltip>
    );
  };

  return (
    <aside
      className={mergeClassNames("relative flex h-full flex-col border-r bg-card text-card-foreground", className)}
      style={style}
      data-testid={inDrawer ? "drawer-sidebar" : "app-sidebar"}
      data-collapsed={collapsed ? "true" : "false"}
    >
      <div
        className={mergeClassNames(
          "shrink-0 space-y-3 px-3 pb-3 pt-4",
          !inDrawer && isMacDesktopShell() && "pt-12",
        )}
        onMouseDown={onHeaderMouseDown}
        data-testid="sidebar-header"
      >
        <div className={mergeClassNames("flex items-center", collapsed ? "justify-center" : "px-1")}>
          <BrandWordmark compact={collapsed} />
        </div>
        {signedIn ? (
          <SidebarUserCard user={user} tier={tier} collapsed={collapsed} />
        ) : (
          <SidebarSignInCard collapsed={collapsed} />
        )}
        {!collapsed && <SidebarStartButtons />}
      </div>

      <nav className="min-h-0 flex-1 space-y-0.5 overflow-y-auto px-2 py-2" aria-label={t("aria.navigationMenu")}>
        {visibleSidebarEntries(desktop).map((entry) => {
          if (entry.kind === "item") return renderItem(entry.item, false);
          const { group } = entry;
          if (collapsed) {
            return (
              <SidebarNavGroup
                key={group.key}
                name={t(group.labelKey)}
                icon={group.icon}
                items={group.items}
                isActive={isActive}
                badgeOf={(item) => badgeOf(item, true)}
                onNavigate={onNavigate}
              />
            );
          }
          const open = groups[group.key];
          const highlighted = group.items.some(isActive);
          return (
            // A plain disclosure: the group opens and closes without animation, and a collapsible
            // widget would measure each group while the first frame is being built.
            <div key={group.key} data-state={open ? "open" : "closed"}>
              <button
                type="button"
                aria-expanded={open}
                aria-controls={`${contentIdBase}-${group.key}`}
                data-state={open ? "open" : "closed"}
                onClick={() => toggle(group.key)}
                className={mergeClassNames(
                  "flex h-9 w-full items-center gap-3 rounded-lg px-3 text-sm font-medium text-foreground/80 transition-colors hover:bg-accent",
                  highlighted && "text-primary",
                )}
                data-testid={`sidebar-group-${group.key}`}
              >
                <group.icon className="h-[18px] w-[18px] shrink-0" aria-hidden="true" />
                <span className="min-w-0 flex-1 truncate text-left">{t(group.labelKey)}</span>
                <ChevronDown
                  className={mergeClassNames("h-4 w-4 shrink-0 transition-transform", open && "rotate-180")}
                  aria-hidden="true"
                />
              </button>
              <div
                id={`${contentIdBase}-${group.key}`}
                data-state={open ? "open" : "closed"}
                hidden={!open}
                className="space-y-0.5 pt-0.5"
              >
                {open && group.items.map((item) => renderItem(item, true))}
              </div>
            </div>
          );
        })}
      </nav>

      {footer && <div className="shrink-0 border-t px-3 py-2">{footer(collapsed)}</div>}

      {!inDrawer && onCollapsedChange && (
        <Tooltip>
          <TooltipTrigger asChild>
            <button
              type="button"
              onClick={() => onCollapsedChange(!collapsed)}
              aria-label={t(collapsed ? "buttons.expandSidebar" : "buttons.collapseSidebar")}
              className="absolute -right-3 top-20 z-10 flex h-6 w-6 items-center justify-center rounded-full border bg-background text-muted-foreground shadow-sm hover:text-foreground"
              data-testid="sidebar-collapse-toggle"
            >
              {collapsed ? <ChevronRight className="h-3.5 w-3.5" /> : <ChevronLeft className="h-3.5 w-3.5" />}
            </button>
          </TooltipTrigger>
          <TooltipContent side="right">{t(collapsed ? "buttons.expandSidebar" : "buttons.collapseSidebar")}</TooltipContent>
        </Tooltip>
      )}
    </aside>
  );
}

/** The signed-out sidebar (also shown while the user is loading). */
export function AppSidebar(props: AppSidebarProps) {
  return (
    <TooltipProvider delayDuration={200}>
      <SidebarBody {...props} user={null} />
    </TooltipProvider>
  );
}

export function AppSidebarWithUser({ user, ...props }: AppSidebarProps & { user: SidebarUser }) {
  return (
    <TooltipProvider delayDuration={200}>
      <SidebarBody {...props} user={user} />
    </TooltipProvider>
  );
}
