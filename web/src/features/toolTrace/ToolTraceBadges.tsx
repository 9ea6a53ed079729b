import { useEffect, useRef, useState } from "react";
import { Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Popover, PopoverContent, PopoverTrigger } from "@/components/ui/popover";
import { getToolDisplayStatus, isToolVisible, type ToolTrace, type ToolTraceEntry } from "@/features/answers";
import { mergeClassNames } from "@/lib/utils";
import { STATUS_TONE, getToolBadgeLabel, hasToolDetails } from "./labels";
import { TOOL_ICONS } from "./toolIcons";
import { ToolTraceDetails } from "./ToolTraceDetails";

export interface ToolTraceBadgesProps {
  trace?: ToolTrace | null;
  className?: string;
  /** Smaller text. */
  compact?: boolean;
  /** No bottom margin. */
  inline?: boolean;
  /** Extra headers for the result pictures (the viewer's link token). */
  imagePreviewHeaders?: Record<string, string>;
}

/** Leaving the badge for its panel crosses a small gap: closing waits that long. */
const HOVER_CLOSE_MS = 150;

interface BadgeProps {
  entry: ToolTraceEntry;
  compact?: boolean;
  imagePreviewHeaders?: Record<string, string>;
}

function BadgeFace({ entry, compact }: { entry: ToolTraceEntry; compact?: boolean }) {
  const { t } = useTranslation();
  const Icon = TOOL_ICONS[entry.tool];
  const iconClass = compact ? "h-3 w-3 shrink-0" : "h-3.5 w-3.5 shrink-0";
  return (
    <>
      {entry.status === "in_progress" ? (
        <Loader2 className={mergeClassNames(iconClass, "animate-spin")} aria-hidden="true" />
      ) : (
        <Icon className={iconClass} aria-hidden="true" />
      )}
      <span className="truncate">{getToolBadgeLabel(entry, t)}</span>
    </>
  );
}

function badgeClass(entry: ToolTraceEntry, compact?: boolean) {
  return mergeClassNames(
    "inline-flex items-center gap-1 rounded-full border px-2 py-0.5 disabled:cursor-default disabled:opacity-70",
    compact ? "text-[11px]" : "text-xs",
    STATUS_TONE[entry.status],
  );
}

function CodeBadge({ entry, compact, imagePreviewHeaders }: BadgeProps) {
  const showsDetails = hasToolDetails(entry);
  return (
    <Popover>
      <PopoverTrigger asChild disabled={!showsDetails}>
        <button
          type="button"
          className={mergeClassNames(badgeClass(entry, compact), "max-w-[10rem]")}
          data-testid={`tool-badge-${entry.tool}`}
          data-status={entry.status}
        >
          <BadgeFace entry={entry} compact={compact} />
        </button>
      </PopoverTrigger>
      <PopoverContent
        align="start"
        collisionPadding={12}
        className="overflow-auto p-3"
        style={{ width: "min(420px, calc(100vw - 24px))", maxHeight: "min(360px, 55vh)" }}
        data-testid="tool-popover"
      >
        <ToolTraceDetails tool={entry} imagePreviewHeaders={imagePreviewHeaders} />
      </PopoverContent>
    </Popover>
  );
}

function PanelBadge({ entry, compact, imagePreviewHeaders }: BadgeProps) {
  const showsDetails = hasToolDetails(entry);
  const [hovered, setHovered] = useState(false);
  const [pinned, setPinned] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(closeTimer.current), []);

  const enter = () => {
    clearTimeout(closeTimer.current);
    setHovered(true);
  };
  const leave = () => {
    clearTimeout(closeTimer.current);
    closeTimer.current = setTimeout(() => setHovered(false), HOVER_CLOSE_MS);
  };
  const open = showsDetails && (hovered || pinned);

  return (
    <Popover
      open={open}
      onOpenChange={(next) => {
        if (!next) {
          setPinned(false);
          setHovered(false);
        }
      }}
    >
      <PopoverTrigger asChild disabled={!showsDetails}>
        <button
          type="button"
          className={mergeClassNames(badgeClass(entry, compact), "max-w-[8.5rem]")}
          data-testid={`tool-badge-${entry.tool}`}
          data-status={entry.status}
          onPointerEnter={showsDetails ? enter : undefined}
          onPointerLeave={showsDetails ? leave : undefined}
          onClick={(event) => {
            // The trigger's own toggle is replaced: a click pins or unpins the panel.
            event.preventDefault();
            setPinned((value) => !value);
          }}
        >
          <BadgeFace entry={entry} compact={compact} />
        </button>
      </PopoverTrigger>
      <PopoverContent
        side="bottom"
        align="start"
        collisionPadding={8}
        className="overflow-auto p-3"
        style={{ width: "min(360px, 82vw)", maxHeight: "18rem" }}
        onPointerEnter={enter}
        onPointerLeave={leave}
        onOpenAutoFocus={(event) => event.preventDefault()}
        data-testid="tool-panel"
      >
        <ToolTraceDetails tool={entry} imagePreviewHeaders={imagePreviewHeaders} />
      </PopoverContent>
    </Popover>
  );
}

/** One badge per tool that helped an answer; each opens what the tool did. */
export function ToolTraceBadges({ trace, className, compact, inline, imagePreviewHeaders }: ToolTraceBadgesProps) {
  if (!trace || trace.tools.length === 0) return null;
  const entries = trace.tools.filter(isToolVisible).map((entry) => ({ ...entry, status: getToolDisplayStatus(entry) }));
  if (entries.length === 0) return null;
  return (
    <div className={mergeClassNames("flex flex-wrap items-center gap-1.5", !inline && "mb-2", className)} data-testid="tool-trace-badges">
      {entries.map((entry) =>
        entry.tool === "code_interpreter" ? (
          <CodeBadge key={entry.tool} entry={entry} compact={compact} imagePreviewHeaders={imagePreviewHeaders} />
        ) : (
          <PanelBadge key={entry.tool} entry={entry} compact={compact} imagePreviewHeaders={imagePreviewHeaders} />
        ),
      )}
    </div>
  );
}
