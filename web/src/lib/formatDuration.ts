import { i18n } from "@/i18n";

/** A duration in whole seconds as words of the current interface language ("1 Hour 2 Minute 5 Second"). */
export function formatDuration(seconds: number): string {
  const second = i18n.t("common.second");
  if (seconds < 0) return `${seconds} ${second}`;
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = seconds % 60;
  const parts: string[] = [];
  if (hours !== 0) parts.push(`${hours} ${i18n.t("common.hour")}`);
  if (minutes !== 0) parts.push(`${minutes} ${i18n.t("common.minute")}`);
  parts.push(`${rest} ${second}`);
  return parts.join(" ");
}
