import type { KeyboardEvent, ReactNode } from "react";
import { Switch } from "@/components/ui/switch";
import { mergeClassNames as cn } from "@/lib/utils";
import type { ToolTone } from "./toolRules";

const TONES: Record<ToolTone, string> = {
  blue: "bg-blue-100 text-blue-700 dark:bg-blue-950 dark:text-blue-300",
  amber: "bg-amber-100 text-amber-700 dark:bg-amber-950 dark:text-amber-300",
  purple: "bg-purple-100 text-purple-700 dark:bg-purple-950 dark:text-purple-300",
  slate: "bg-slate-200 text-slate-700 dark:bg-slate-800 dark:text-slate-300",
  emerald: "bg-emerald-100 text-emerald-700 dark:bg-emerald-950 dark:text-emerald-300",
};

export interface AiToolToggleRowProps {
  id: string;
  icon: ReactNode;
  tone: ToolTone;
  label: string;
  description: string;
  checked: boolean;
  disabled?: boolean;
  reason?: string;
  onToggle(): void;
  onDisabledClick?(): void;
}

export function AiToolToggleRow({ id, icon, tone, label, description, checked, disabled, reason, onToggle, onDisabledClick }: AiToolToggleRowProps) {
  const activate = () => (disabled ? onDisabledClick?.() : onToggle());
  const onKey = (event: KeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      activate();
    }
  };
  return (
    <div
      role="button"
      tabIndex={0}
      aria-disabled={disabled || undefined}
      aria-pressed={checked}
      data-testid={`ai-tool-${id}`}
      data-checked={checked}
      data-disabled={disabled ? "true" : "false"}
      onClick={activate}
      onKeyDown={onKey}
      className={cn(
        "flex cursor-pointer items-start gap-3 rounded-md px-2 py-2 outline-none hover:bg-muted/60 focus-visible:ring-2 focus-visible:ring-ring",
        disabled && "cursor-not-allowed opacity-70 hover:bg-transparent",
      )}
    >
      <span className={cn("mt-0.5 flex size-7 shrink-0 items-center justify-center rounded-md [&_svg]:size-4", TONES[tone])}>{icon}</span>
      <span className="min-w-0 flex-1">
        <span className="block text-sm font-medium">{label}</span>
        <span className="block text-xs text-muted-foreground">{description}</span>
        {disabled && reason && (
          <span className="mt-0.5 block text-xs text-amber-600 dark:text-amber-400" data-testid="ai-tool-reason">
            {reason}
          </span>
        )}
      </span>
      <Switch checked={checked} disabled={disabled} tabIndex={-1} aria-hidden className="pointer-events-none mt-1" />
    </div>
  );
}
