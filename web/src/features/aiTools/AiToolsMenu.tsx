import { useTranslation } from "react-i18next";
import { Sparkles } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Popover, PopoverContent, PopoverTrigger } from "@/components/ui/popover";
import { SessionToolList } from "./SessionToolList";
import { EXPERIENCE_ROWS, countActiveTools, type ToolRow, type ToolRowId } from "./toolRules";

export interface AiToolsMenuProps {
  rows: readonly ToolRow[];
  onToggle(id: ToolRowId): void;
  /** While the page loads or a screenshot is taken. */
  disabled?: boolean;
}

/** The header's tools popover: answer switches first, then the written-test experience switches. */
export function AiToolsMenu({ rows, onToggle, disabled }: AiToolsMenuProps) {
  const { t } = useTranslation();
  const answerRows = rows.filter((row) => !EXPERIENCE_ROWS.includes(row.id));
  const experienceRows = rows.filter((row) => EXPERIENCE_ROWS.includes(row.id));
  const active = countActiveTools(rows);
  return (
    <Popover>
      <PopoverTrigger asChild>
        <Button variant="outline" size="sm" disabled={disabled} data-testid="ai-tools-menu">
          <Sparkles aria-hidden />
          {t("interview.aiTools")}
          {active > 0 && (
            <span className="ml-1 rounded-full bg-primary px-1.5 text-[10px] leading-4 text-primary-foreground" data-testid="ai-tools-count">
              {active}
            </span>
          )}
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align="end"
        collisionPadding={12}
        className="w-80 overflow-y-auto p-2"
        style={{ maxHeight: "70vh" }}
        data-testid="ai-tools-popover"
      >
        <p className="px-2 pb-1 pt-1 text-xs font-medium text-muted-foreground">{t("interview.enhancementAnswerGroup")}</p>
        <SessionToolList rows={answerRows} onToggle={onToggle} />
        {experienceRows.length > 0 && (
          <>
            <div className="my-2 h-px bg-border" role="separator" />
            <p className="px-2 pb-1 text-xs font-medium text-muted-foreground">{t("interview.enhancementExperienceGroup")}</p>
            <SessionToolList rows={experienceRows} onToggle={onToggle} />
          </>
        )}
      </PopoverContent>
    </Popover>
  );
}
