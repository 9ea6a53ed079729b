import { useRef, useState, type FormEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { ArrowLeft, AudioLines, Copy, ListOrdered, Monitor, Mic, Pause, Play, Send, Sparkles, Square } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { AudioLevelMeters, type AudioLevelMetersHandle } from "@/features/devices";
import { PreStartCheck, ReadinessNotice } from "@/features/readiness";
import { SessionSyncButton } from "@/features/sync";
import { countActiveTools, type ToolRow, type ToolRowId } from "@/features/aiTools";
import { ConnectionNotice } from "@/features/connection";
import type { MessageShell } from "@/features/answers";
import { QuestionSource } from "@/api/enums";
import { mergeClassNames } from "@/lib/utils";
import type { RecordDetail } from "../detailMessages";
import type { SessionStatusKind } from "../sessionStatus";
import { MobileAiToolsSheet } from "./MobileAiToolsSheet";
import { QuestionOutline } from "./QuestionOutline";
import { SessionQuestionList, type SessionQuestionListHandle, type SessionQuestionListProps } from "./SessionQuestionList";

/** The outline drawer slides away before the list scrolls, so the scroll is not hidden behind it. */
export const NARROW_OUTLINE_SCROLL_DELAY_MS = 300;

export interface MobileSessionLayoutProps {
  recordId: string;
  detail: RecordDetail;
  isInterview: boolean;
  kind: SessionStatusKind;
  title: string;
  clock: ReactNode | null;
  onBack(): void;
  /** Live interview audio. */
  recording: boolean;
  paused: boolean;
  levelMeters: React.MutableRefObject<AudioLevelMetersHandle | null>;
  onRetryRecording(): void;
  toolRows: readonly ToolRow[];
  onToolToggle(id: ToolRowId): void;
  messages: readonly MessageShell[];
  cardProps: SessionQuestionListProps["cardProps"];
  onPauseToggle?: () => void;
  pauseDisabled: boolean;
  onEnd(): void;
  ending: boolean;
  onStart(): void;
  starting: boolean;
  onAudioCheck(): void;
  onCopyDesktopLinks(): void;
  onSendTyped(text: string): boolean;
}

function Note({ icon, title, children }: { icon: ReactNode; title: string; children: ReactNode }) {
  return (
    <div className="flex gap-3 rounded-lg border p-3">
      <span className="mt-0.5 text-primary [&_svg]:h-5 [&_svg]:w-5">{icon}</span>
      <div className="space-y-1">
        <p className="text-sm font-medium">{title}</p>
        <div className="text-xs text-muted-foreground">{children}</div>
      </div>
    </div>
  );
}

interface HeaderProps {
  title: string;
  badge?: ReactNode;
  onBack(): void;
  /** A running session's title gives way to the restoring notice while the service is out of reach. */
  live?: boolean;
  children?: ReactNode;
}

function Header({ title, badge, onBack, live = false, children }: HeaderProps) {
  const { t } = useTranslation();
  return (
    <header className="flex min-h-14 shrink-0 items-center gap-2 border-b px-2 py-1" data-testid="mobile-session-header">
      <Button variant="ghost" size="icon" onClick={onBack} aria-label={t("interfaceText.back")} data-testid="mobile-session-back">
        <ArrowLeft aria-hidden />
      </Button>
      <div className="flex min-w-0 flex-1 flex-col items-start gap-0.5">
        <h1 className="max-w-full truncate text-base font-semibold" data-testid="session-status">
          <ConnectionNotice active={live}>{title}</ConnectionNotice>
        </h1>
        {badge}
      </div>
      {children}
    </header>
  );
}

/** The session page below 768 px: one column, tools in a sheet, the outline as a drawer. */
export function MobileSessionLayout(props: MobileSessionLayoutProps) {
  const { t } = useTranslation();
  const { kind, isInterview } = props;
  const info = props.detail.info ?? {};
  const [toolsOpen, setToolsOpen] = useState(false);
  const [outlineOpen, setOutlineOpen] = useState(false);
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const [draft, setDraft] = useState("");
  const list = useRef<SessionQuestionListHandle>(null);
  const active = kind === "ready" || kind === "live" || kind === "paused";

  if (kind === "ready") {
    return (
      <div className="flex h-full min-h-0 flex-col" data-testid="mobile-session">
        <Header
          title={props.title}
          onBack={props.onBack}
          badge={
            <span className="rounded-full bg-blue-100 px-2 py-0.5 text-xs text-blue-800 dark:bg-blue-950 dark:text-blue-200">
              {t("interview.mobileDetail.readyBadge")}
            </span>
          }
        />
        <div className="min-h-0 flex-1 space-y-3 overflow-y-auto p-3">
          <ReadinessNotice />
          <section className="space-y-2 rounded-lg border p-3">
            <p className="text-sm">{isInterview ? t("interview.mobileDetail.readyDescription") : t("interview.writtenTestReadyDescription")}</p>
            {!isInterview && <SessionSyncButton recordId={props.recordId} />}
            <dl className="grid grid-cols-3 gap-2 text-xs">
              <div>
                <dt className="text-muted-foreground">{t("interview.targetCompany")}</dt>
                <dd className="truncate font-medium">{info.company || "-"}</dd>
              </div>
              <div>
                <dt className="text-muted-foreground">{t("interview.targetPosition")}</dt>
                <dd className="truncate font-medium">{info.position || "-"}</dd>
              </div>
              <div>
                <dt className="text-muted-foreground">{t("interview.language")}</dt>
                <dd className="truncate font-medium">{info.language_name || "-"}</dd>
              </div>
            </dl>
          </section>
          {isInterview ? (
            <Note icon={<Mic />} title={t("interview.mobileDetail.microphoneModeTitle")}>
              <p>{t("interview.mobileDetail.microphoneModeDescription")}</p>
              <Button variant="outline" size="sm" className="mt-2" onClick={props.onAudioCheck} data-testid="open-audio-check">
                <AudioLines aria-hidden />
                {t("interview.audioCheck.open")}
              </Button>
            </Note>
          ) : (
            <Note icon={<Monitor />} title={t("interview.mobileDetail.desktopModeTitle")}>
              <p>{t("interview.mobileDetail.desktopModeDescription")}</p>
              <Button variant="outline" size="sm" className="mt-2" onClick={props.onCopyDesktopLinks} data-testid="copy-desktop-links">
                <Copy aria-hidden />
                {t("interview.mobileDetail.copyDesktopLinks")}
              </Button>
            </Note>
          )}
          {isInterview ? (
            <Note icon={<Mic />} title={t("interview.mobileDetail.microphoneReadyTitle")}>
              {t("interview.mobileDetail.microphoneReadyDescription")}
            </Note>
          ) : (
            <>
              <PreStartCheck isWrittenTest sourceMode={QuestionSource.QuestionSourceWritten} />
              <Note icon={<Monitor />} title={t("interview.mobileDetail.desktopCapabilityTitle")}>
                {t("interview.mobileDetail.desktopCapabilityDescription")}
              </Note>
            </>
          )}
        </div>
        <footer className="shrink-0 border-t p-3">
          <Button className="h-11 w-full rounded-full" onClick={props.onStart} disabled={props.starting} data-testid="start-session">
            <Play aria-hidden />
            {isInterview ? t("interview.detail.startRecording") : t("writtenTest.detail.startRecording")}
          </Button>
        </footer>
      </div>
    );
  }

  const liveOrPaused = kind === "live" || kind === "paused";
  const activeTools = countActiveTools(props.toolRows);
  const send = (event: FormEvent) => {
    event.preventDefault();
    if (draft.trim() !== "" && props.onSendTyped(draft)) setDraft("");
  };
  const selectFromOutline = (id: string) => {
    setOutlineOpen(false);
    window.setTimeout(() => list.current?.scrollToMessage(id), NARROW_OUTLINE_SCROLL_DELAY_MS);
  };
  const empty = liveOrPaused ? (
    <div className="space-y-2 py-10 text-center" data-testid="mobile-empty-live">
      <p className="text-sm font-medium">{t("interview.mobileDetail.emptyLiveTitle")}</p>
      <p className="text-xs text-muted-foreground">
        {isInterview ? t("interview.mobileDetail.emptyLiveDescription") : t("interview.mobileDetail.desktopLiveDescription")}
      </p>
      {!isInterview && (
        <Button variant="outline" size="sm" onClick={props.onCopyDesktopLinks}>
          <Copy aria-hidden />
          {t("interview.mobileDetail.copyDesktopLinks")}
        </Button>
      )}
    </div>
  ) : (
    <p className="py-10 text-center text-sm text-muted-foreground">{t("interview.noData")}</p>
  );

  return (
    <div className="relative flex h-full min-h-0 flex-col" data-testid="mobile-session">
      <Header
        title={props.title}
        onBack={props.onBack}
        live={kind === "live"}
        badge={
          <span
            className={mergeClassNames(
              "whitespace-nowrap rounded-full px-2 py-0.5 font-mono text-[11px] tabular-nums",
              kind === "live" ? "bg-green-100 text-green-800 dark:bg-green-950 dark:text-green-200" : "bg-muted text-muted-foreground",
            )}
            data-testid="session-clock"
          >
            {props.clock ?? "-"}
          </span>
        }
      >
        {!isInterview && active && <SessionSyncButton recordId={props.recordId} />}
        {isInterview && liveOrPaused && (
          <Button variant="outline" size="sm" onClick={() => setToolsOpen(true)} data-testid="mobile-tools-button">
            <Sparkles aria-hidden />
            {t("interview.mobileAiToolsShort")}
            {activeTools > 0 && <span className="rounded-full bg-primary px-1.5 text-[10px] text-primary-foreground">{activeTools}</span>}
          </Button>
        )}
      </Header>
      <p className="truncate px-3 pt-2 text-xs text-muted-foreground">{[info.company, info.position].filter(Boolean).join(" · ")}</p>
      {isInterview && kind === "live" && (
        <div className="px-3 pt-2">
          {props.recording ? (
            <div className="flex items-center gap-2 text-xs" data-testid="recording-line">
              <span className="h-2 w-2 animate-pulse rounded-full bg-red-500" aria-hidden />
              <span className="font-medium">{props.paused ? t("interview.paused") : t("interview.recording")}</span>
              <span className="text-muted-foreground">{t("interview.audioCheck.microphoneTitle")}</span>
              <AudioLevelMeters ref={props.levelMeters} showSystem={false} muted={props.paused} compact showLabels={false} className="flex-1" />
            </div>
          ) : (
            <p className="flex items-center gap-2 text-xs text-destructive" data-testid="audio-disconnected">
              {t("interview.mobileDetail.audioDisconnected")}
              <Button variant="outline" size="sm" onClick={props.onRetryRecording} data-testid="audio-retry">
                {t("interview.mobileDetail.retryRecording")}
              </Button>
            </p>
          )}
        </div>
      )}
      <div className="flex min-h-0 flex-1 flex-col p-3">
        <SessionQuestionList
          ref={list}
          messages={props.messages}
          sessionFinished={kind === "finished"}
          empty={empty}
          cardProps={props.cardProps}
          onHighlight={setHighlighted}
        />
      </div>
      <button
        type="button"
        onClick={() => setOutlineOpen(true)}
        className="absolute right-3 top-28 z-10 rounded-full border bg-background p-2 shadow"
        aria-label={t("interview.outline.expandQuestionList")}
        data-testid="mobile-outline-open"
      >
        <ListOrdered className="h-4 w-4" aria-hidden />
      </button>
      {outlineOpen && (
        <div className="fixed inset-0 z-40 flex justify-end bg-black/40" onClick={() => setOutlineOpen(false)} data-testid="mobile-outline-drawer">
          <div className="h-full w-[85%] max-w-sm bg-background p-2" onClick={(event) => event.stopPropagation()}>
            <QuestionOutline
              className="h-full w-full"
              messages={props.messages}
              isInterview={isInterview}
              open
              narrow
              highlightedId={highlighted}
              onOpenChange={setOutlineOpen}
              onSelect={selectFromOutline}
            />
          </div>
        </div>
      )}
      {liveOrPaused && (
        <footer className="shrink-0 space-y-2 border-t p-3" data-testid="mobile-session-footer">
          <div className="flex gap-2">
            {isInterview && props.onPauseToggle && (
              <Button variant="outline" className="flex-1" onClick={props.onPauseToggle} disabled={props.pauseDisabled} data-testid="pause-session">
                {props.paused ? <Play aria-hidden /> : <Pause aria-hidden />}
                {props.paused ? t("interview.continueInterview") : t("interview.pauseInterview")}
              </Button>
            )}
            <Button variant="destructive" className="flex-1" onClick={props.onEnd} disabled={props.ending} data-testid="finish-session">
              <Square aria-hidden />
              {isInterview ? t("interview.endInterview") : t("interview.endWrittenTest")}
            </Button>
          </div>
          <form onSubmit={send} className="flex gap-2">
            <Input value={draft} onChange={(e) => setDraft(e.target.value)} placeholder={t("interview.input.placeholder")} data-testid="typed-question" />
            <Button type="submit" size="icon" disabled={draft.trim() === ""} data-testid="send-typed-question" aria-label={t("interview.session.send")}>
              <Send aria-hidden />
            </Button>
          </form>
        </footer>
      )}
      <MobileAiToolsSheet open={toolsOpen} onOpenChange={setToolsOpen} rows={props.toolRows} onToggle={props.onToolToggle} />
    </div>
  );
}
