import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { AudioLines, ChevronDown, ChevronUp, Pause, Play, Square } from "lucide-react";
import { Button } from "@/components/ui/button";
import { AiToolsMenu, type ToolRow, type ToolRowId } from "@/features/aiTools";
import { ConnectionNotice } from "@/features/connection";
import { SessionSyncButton } from "@/features/sync";
import { mergeClassNames } from "@/lib/utils";
import type { SessionStatusKind } from "../sessionStatus";

export interface SessionHeaderProps {
  recordId: string;
  title: string;
  kind: SessionStatusKind;
  isInterview: boolean;
  /** The clock, or null while there is nothing to time. */
  clock: ReactNode | null;
  clockRunning: boolean;
  statsOpen: boolean;
  onStatsOpenChange(open: boolean): void;
  toolRows: readonly ToolRow[];
  toolsDisabled: boolean;
  onToolToggle(id: ToolRowId): void;
  /** Pause/resume of a live interview; absent when it does not apply. */
  pause?: { paused: boolean; disabled: boolean; onToggle(): void };
  onAudioCheck?: () => void;
  onEnd?: () => void;
  ending: boolean;
}

/** Title, clock and the session controls above the list. */
export function SessionHeader(props: SessionHeaderProps) {
  const { t } = useTranslation();
  const { kind, statsOpen } = props;
  const active = kind === "ready" || kind === "live" || kind === "paused";
  const coloured = kind === "live" || kind === "ready";
  return (
    <header className="flex flex-wrap items-center gap-2 border-b pb-2" data-testid="session-header">
      <h1
        className={mergeClassNames(
          "text-lg font-semibold",
          kind === "live" && "text-green-700 dark:text-green-400",
          kind === "ready" && "text-blue-700 dark:text-blue-400",
          !coloured && "text-foreground",
        )}
        data-testid="session-status"
        data-kind={kind}
      >
        <ConnectionNotice active={kind === "live"}>{props.title}</ConnectionNotice>
      </h1>
      {statsOpen && (kind === "ready" || kind === "live") && props.isInterview && (
        <span
          className="inline-flex items-center gap-1.5 rounded-full border px-2 py-0.5 font-mono text-xs tabular-nums"
          data-testid="session-clock"
        >
          {props.clock !== null && (
            <span className={mergeClassNames("h-1.5 w-1.5 rounded-full bg-red-500", props.clockRunning && "animate-pulse")} aria-hidden />
          )}
          {props.clock ?? "-"}
        </span>
      )}
      <Button
        variant="ghost"
        size="sm"
        onClick={() => props.onStatsOpenChange(!statsOpen)}
        data-testid="stats-toggle"
        aria-expanded={statsOpen}
      >
        {statsOpen ? <ChevronUp aria-hidden /> : <ChevronDown aria-hidden />}
        {statsOpen ? t("interview.detail.collapseStats") : t("interview.detail.expandStats")}
      </Button>
      <div className="ml-auto flex flex-wrap items-center gap-2">
        {statsOpen && active && (
          <AiToolsMenu rows={props.toolRows} onToggle={props.onToolToggle} disabled={props.toolsDisabled} />
        )}
        {statsOpen && active && <SessionSyncButton recordId={props.recordId} />}
        {props.onAudioCheck && (
          <Button variant="outline" size="sm" onClick={props.onAudioCheck} data-testid="open-audio-check">
            <AudioLines aria-hidden />
            {t("interview.audioCheck.open")}
          </Button>
        )}
        {statsOpen && props.pause && (
          <Button variant="outline" size="sm" onClick={props.pause.onToggle} disabled={props.pause.disabled} data-testid="pause-session">
            {props.pause.paused ? <Play aria-hidden /> : <Pause aria-hidden />}
            {props.pause.paused ? t("interview.continueShort") : t("interview.pauseShort")}
          </Button>
        )}
        {statsOpen && props.onEnd && (
          <Button variant="destructive" size="sm" onClick={props.onEnd} disabled={props.ending} data-testid="finish-session">
            <Square aria-hidden />
            {props.ending ? t("interview.finishConfirm.finishing") : t("interview.endShort")}
          </Button>
        )}
      </div>
    </header>
  );
}
