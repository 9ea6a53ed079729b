import type { ButtonHTMLAttributes, ReactNode } from "react";
import { ChevronLeft, ChevronRight, PenLine } from "lucide-react";
import { useTranslation } from "react-i18next";
import { mergeClassNames } from "@/lib/utils";

export interface PickerItemProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  selected?: boolean;
  /** A chevron marks items that lead to a deeper level. */
  leads?: boolean;
}

export function PickerItem({ selected = false, leads = false, className, children, ...props }: PickerItemProps) {
  return (
    <button
      type="button"
      aria-pressed={selected}
      className={mergeClassNames(
        "flex min-h-11 w-full items-center gap-2 rounded-md px-3 py-1.5 text-left text-base transition-colors hover:bg-accent hover:text-accent-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring md:min-h-8 md:text-sm",
        selected && "bg-primary/10 font-medium text-primary hover:bg-primary/15 hover:text-primary",
        className,
      )}
      {...props}
    >
      <span className="min-w-0 flex-1 break-words">{children}</span>
      {leads && <ChevronRight className="h-4 w-4 shrink-0 opacity-60" aria-hidden="true" />}
    </button>
  );
}

export function CustomRoleButton({ onClick, className }: { onClick: () => void; className?: string }) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      onClick={onClick}
      data-testid="job-picker-custom"
      className={mergeClassNames(
        "inline-flex min-h-11 items-center gap-1.5 rounded-md px-3 text-base font-medium text-primary hover:bg-primary/10 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring md:min-h-8 md:text-sm",
        className,
      )}
    >
      <PenLine className="h-4 w-4" aria-hidden="true" />
      {t("interview.jobSelector.customPositionCta")}
    </button>
  );
}

export function LevelHeader({ title, onBack, action }: { title: ReactNode; onBack?: () => void; action?: ReactNode }) {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-12 items-center gap-1 border-b px-2 py-1">
      {onBack && (
        <button
          type="button"
          onClick={onBack}
          aria-label={t("interview.jobSelector.back")}
          title={t("interview.jobSelector.back")}
          className="inline-flex h-11 w-11 shrink-0 items-center justify-center rounded-md hover:bg-accent focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring md:h-8 md:w-8"
        >
          <ChevronLeft className="h-4 w-4" aria-hidden="true" />
        </button>
      )}
      <div className="min-w-0 flex-1 truncate px-1 text-sm font-semibold">{title}</div>
      {action}
    </div>
  );
}

export function EmptyLevel({ children }: { children: ReactNode }) {
  return <p className="px-3 py-6 text-center text-sm text-muted-foreground">{children}</p>;
}
