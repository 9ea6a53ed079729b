import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { AiToolToggleRow } from "./AiToolToggleRow";
import { TOOL_ROW_ICONS } from "./toolIcons";
import { resolveToolText } from "./toolText";
import type { ToolRow, ToolRowId } from "./toolRules";

export interface SessionToolListProps {
  rows: readonly ToolRow[];
  onToggle(id: ToolRowId): void;
  /** The phone sheet: disabled rows show a short reason and tapping one explains it. */
  compact?: boolean;
}

/** The tool rows as the phone sheet lists them (and the desktop menu, not compact). */
export function SessionToolList({ rows, onToggle, compact = false }: SessionToolListProps) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-0.5" data-testid="session-tool-list">
      {rows.map((row) => {
        const reason = resolveToolText(t, row.reason);
        const short = compact && row.disabled ? `${t("interview.mobileAiToolUnavailable")} · ${resolveToolText(t, row.shortReason)}` : "";
        return (
          <AiToolToggleRow
            key={row.id}
            id={row.id}
            icon={TOOL_ROW_ICONS[row.id]}
            tone={row.tone}
            label={t(row.labelKey)}
            description={t(row.descriptionKey)}
            checked={row.checked}
            disabled={row.disabled}
            reason={compact ? short.replace(/ · $/, "") : reason}
            onToggle={() => onToggle(row.id)}
            onDisabledClick={compact ? () => toast.info(reason || t("interview.mobileAiToolUnavailable"), { id: `tool-reason-${row.id}` }) : undefined}
          />
        );
      })}
    </div>
  );
}
