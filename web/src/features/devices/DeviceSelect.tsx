import { useId } from "react";
import { useTranslation } from "react-i18next";
import { Label } from "@/components/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import {
  buildDeviceOptions,
  DEFAULT_DEVICE_VALUE,
  deviceSelectValue,
  type AudioDeviceEntry,
  type AudioDeviceSource,
} from "./deviceList";
import { deviceOptionLabel } from "./deviceLabels";

export interface DeviceSelectProps {
  source: AudioDeviceSource;
  label: string;
  entries: readonly AudioDeviceEntry[];
  value: string | undefined;
  /** Given the chosen id, or nothing for the system default. */
  onChange(id: string | undefined): void;
  disabled?: boolean;
}

export function DeviceSelect({ source, label, entries, value, onChange, disabled }: DeviceSelectProps) {
  const { t } = useTranslation();
  const id = useId();
  const options = buildDeviceOptions(entries, value);
  return (
    <div className="flex min-w-0 flex-col gap-1.5">
      <Label htmlFor={id} className="text-xs text-muted-foreground">
        {label}
      </Label>
      <Select
        value={deviceSelectValue(value)}
        onValueChange={(next) => onChange(next === DEFAULT_DEVICE_VALUE ? undefined : next)}
        disabled={disabled}
      >
        <SelectTrigger id={id} data-testid={`device-select-${source}`}>
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          {options.map((option) => (
            <SelectItem key={`${option.kind}:${option.value}`} value={option.value} disabled={option.kind === "unavailable"}>
              {deviceOptionLabel(t, option, source)}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </div>
  );
}
