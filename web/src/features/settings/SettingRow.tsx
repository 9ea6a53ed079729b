import type { ReactNode } from "react";
import { mergeClassNames } from "@/lib/utils";

export interface SettingRowProps {
  title: ReactNode;
  /** Shown beside the title, e.g. the current value of a slider. */
  value?: ReactNode;
  description?: ReactNode;
  /** The id of the control the title names; the title itself gets this id plus "-label". */
  controlId?: string;
  /** A switch sits beside the texts; anything wider goes under them. */
  inline?: boolean;
  children: ReactNode;
  className?: string;
}

export function SettingRow({ title, value, description, controlId, inline = false, children, className }: SettingRowProps) {
  const texts = (
    <div className="min-w-0 flex-1 space-y-1">
      <div className="flex items-baseline justify-between gap-3">
        <label id={controlId && `${controlId}-label`} htmlFor={controlId} className="text-sm font-medium leading-snug">
          {title}
        </label>
        {value !== undefined && <span className="shrink-0 text-sm tabular-nums text-muted-foreground">{value}</span>}
      </div>
      {description && <div className="text-xs leading-relaxed text-muted-foreground">{description}</div>}
    </div>
  );
  return (
    <section className={mergeClassNames(inline ? "flex items-center gap-4" : "space-y-3", className)}>
      {texts}
      {children}
    </section>
  );
}
