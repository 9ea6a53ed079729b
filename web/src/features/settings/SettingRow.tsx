import type { ReactNode } from "react";
import { Slider } from "@/components/ui/slider";
import { Switch } from "@/components/ui/switch";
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

interface SliderRowProps extends Omit<SettingRowProps, "children" | "inline" | "controlId"> {
  controlId: string;
  min: number;
  max: number;
  step: number;
  current: number;
  onChange: (value: number) => void;
  /** Under the slider, e.g. captions for its two ends. */
  footer?: ReactNode;
}

export function SliderRow({ controlId, min, max, step, current, onChange, footer, ...row }: SliderRowProps) {
  const slider = (
    <Slider
      id={controlId}
      aria-labelledby={`${controlId}-label`}
      min={min}
      max={max}
      step={step}
      value={[current]}
      onValueChange={([value]) => onChange(value)}
    />
  );
  return (
    <SettingRow controlId={controlId} {...row}>
      {footer ? (
        <div className="space-y-1">
          {slider}
          {footer}
        </div>
      ) : (
        slider
      )}
    </SettingRow>
  );
}

interface SwitchRowProps extends Omit<SettingRowProps, "children" | "inline" | "controlId"> {
  controlId: string;
  checked: boolean;
  disabled?: boolean;
  onCheckedChange: (checked: boolean) => void;
}

export function SwitchRow({ controlId, checked, disabled, onCheckedChange, ...row }: SwitchRowProps) {
  return (
    <SettingRow inline controlId={controlId} {...row}>
      <Switch id={controlId} checked={checked} disabled={disabled} onCheckedChange={onCheckedChange} />
    </SettingRow>
  );
}
