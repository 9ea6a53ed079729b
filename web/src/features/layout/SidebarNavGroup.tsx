import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useLocation } from "react-router-dom";
import type { LucideIcon } from "lucide-react";
import { Popover, PopoverContent, PopoverTrigger } from "@/components/ui/popover";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/components/ui/tooltip";
import { mergeClassNames } from "@/lib/utils";
import { Link } from "@/router";
import type { NavItem } from "./navigation";

export interface SidebarNavGroupProps {
  name: string;
  icon: LucideIcon;
  items: readonly NavItem[];
  isActive: (item: NavItem) => boolean;
  badgeOf: (item: NavItem) => string | null;
  onNavigate?: () => void;
}

/** A group of the collapsed sidebar: one icon that opens its items beside it. */
export function SidebarNavGroup({ name, icon: Icon, items, isActive, badgeOf, onNavigate }: SidebarNavGroupProps) {
  const { t } = useTranslation();
  const location = useLocation();
  const [open, setOpen] = useState(false);
  const highlighted = items.some(isActive);

  useEffect(() => setOpen(false), [location.pathname, location.search]);

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <Tooltip>
        <TooltipTrigger asChild>
          <PopoverTrigger asChild>
            <button
              type="button"
              aria-label={name}
              className={mergeClassNames(
                "mx-auto flex h-10 w-10 items-center justify-center rounded-lg text-muted-foreground transition-colors hover:bg-accent hover:text-foreground",
                highlighted && "bg-primary/10 text-primary hover:bg-primary/15 hover:text-primary",
              )}
            >
              <Icon className="h-5 w-5" aria-hidden="true" />
            </button>
          </PopoverTrigger>
        </TooltipTrigger>
        <TooltipContent side="right">{name}</TooltipContent>
      </Tooltip>
      <PopoverContent
        side="right"
        align="start"
        sideOffset={12}
        collisionPadding={12}
        className="max-h-[min(24rem,var(--radix-popover-content-available-height))] w-56 overflow-y-auto p-1.5"
      >
        <p className="px-2 pb-1 pt-1.5 text-xs font-semibold text-muted-foreground">{name}</p>
        {items.map((item) => {
          const active = isActive(item);
          const badge = badgeOf(item);
          return (
            <Link
              key={item.to}
              to={item.to}
              aria-current={active ? "page" : undefined}
              onClick={() => {
                setOpen(false);
                onNavigate?.();
              }}
              className={mergeClassNames(
                "flex items-center gap-2 rounded-md px-2 py-2 text-sm hover:bg-accent",
                active && "bg-primary/10 font-medium text-primary",
              )}
            >
              <item.icon className="h-4 w-4 shrink-0" aria-hidden="true" />
              <span className="min-w-0 flex-1 truncate">{t(item.labelKey)}</span>
              {badge && <NavBadge text={badge} />}
            </Link>
          );
        })}
      </PopoverContent>
    </Popover>
  );
}

/** Every badge follows the sign-in session (coupons when signed in, the invitation reward for guests). */
export function NavBadge({ text }: { text: string }) {
  return (
    <span
      className="shrink-0 whitespace-nowrap rounded-full bg-rose-500 px-1.5 py-0.5 text-[10px] font-semibold leading-none text-white"
      data-session-dependent
    >
      {text}
    </span>
  );
}
