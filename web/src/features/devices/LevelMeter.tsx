import { mergeClassNames } from "@/lib/utils";
import { clampLevel } from "./audioLevel";

export interface LevelMeterProps {
  level: number;
  label?: string;
  className?: string;
  barClassName?: string;
  /** Drawn grey: the source is not being listened to. */
  muted?: boolean;
}

export function LevelMeter({ level, label, className, barClassName, muted = false }: LevelMeterProps) {
  const percent = Math.round(clampLevel(level) * 100);
  return (
    <div className={mergeClassNames("flex min-w-0 items-center gap-2", className)}>
      {label && <span className="shrink-0 text-xs text-muted-foreground">{label}</span>}
      <div
        className={mergeClassNames("h-2 w-full min-w-0 overflow-hidden rounded-full bg-muted", barClassName)}
        role="meter"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        data-muted={muted || undefined}
      >
        <div
          className={mergeClassNames(
            "h-full rounded-full transition-[width] duration-100 ease-out",
            muted ? "bg-muted-foreground/40" : "bg-emerald-500",
          )}
          style={{ width: `${percent}%` }}
        />
      </div>
    </div>
  );
}
