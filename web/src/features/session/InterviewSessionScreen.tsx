/**
 * The session page: the header with state, clock and controls, the statistics strip, the ready
 * screen before the start, and while running the recording line, the question list with its
 * outline, the screenshot toolbar and the box for typed questions. Below 768 px the same session is
 * shown in its narrow layout.
 */
import { useCallback, useEffect, useMemo, useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { useLocation, useNavigate } from "react-router-dom";
import { Send } from "lucide-react";
import { QuestionSource } from "@/api/enums";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { MessageStoreContext, preloadMarkdownRenderer, type MessageShell } from "@/features/answers";
import { TranslationProvider } from "@/features/translation";
import { AudioCheckDialog, AudioDeviceBar, type AudioDeviceSource } from "@/features/devices";
import { ScreenshotToolbar, tripleClickPill } from "@/features/screenshots";
import { buildToolRows, type ToolRowId } from "@/features/aiTools";
import { useDesktopDownloadAction } from "@/features/downloads";
import { sendSyncCommand, useSessionSyncHost } from "@/features/sync";
import { formatDuration } from "@/lib/formatDuration";
import { keepFromMe } from "@/router";
import { useInterviewSession } from "./useInterviewSession";
import { SCROLL_STEP_PX, createScrollSync } from "./scrollSync";
import { computeSessionStats, getRecordDuration } from "./sessionStats";
import { clockMode, sessionStatusKind, sessionStatusTitleKey } from "./sessionStatus";
import { useContentFontSize } from "./useContentFontSize";
import { SessionHeader } from "./screen/SessionHeader";
import { ElapsedClock } from "./screen/ElapsedClock";
import { SessionStatsStrip } from "./screen/SessionStatsStrip";
import { RecordingLine } from "./screen/RecordingLine";
import { ReadyScreen } from "./screen/ReadyScreen";
import { QuestionOutline } from "./screen/QuestionOutline";
import { ShortcutGuide } from "./screen/ShortcutGuide";
import { TutorialVideoPanel } from "./screen/TutorialVideoPanel";
import { SessionQuestionList, type SessionQuestionListHandle } from "./screen/SessionQuestionList";
import { MobileSessionLayout } from "./screen/MobileSessionLayout";
import { FinishConfirmDialog } from "./screen/FinishConfirmDialog";

const HANDHELD_AGENT = /Android|webOS|iPhone|iPad|iPod|BlackBerry|IEMobile|Opera Mini/i;

export interface InterviewSessionScreenProps {
  recordId: string;
}

export function InterviewSessionScreen({ recordId }: InterviewSessionScreenProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const location = useLocation();
  const session = useInterviewSession(recordId);
  const { state, detail, ready, live, finished, isInterview, controller, screenshots, aiTools } = session;
  const info = detail.info ?? {};
  const narrow = screenshots.isNarrow;
  const kind = sessionStatusKind(session.status);
  const paused = kind === "live" && state.paused;
  const fontSize = useContentFontSize();
  const downloads = useDesktopDownloadAction();

  const [draft, setDraft] = useState("");
  const [audioCheckOpen, setAudioCheckOpen] = useState(false);
  const [statsOpen, setStatsOpen] = useState(true);
  const [outlineOpen, setOutlineOpen] = useState(true);
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const [tutorialOpen, setTutorialOpen] = useState(false);
  const [finishConfirmOpen, setFinishConfirmOpen] = useState(false);
  const [starting, setStarting] = useState(false);

  // Every answer on this page goes through the renderer: fetch it while the record loads.
  useEffect(preloadMarkdownRenderer, []);

  // A narrow window cannot share system audio. Once the session runs the mode stays: switching
  // would drop the interviewer's side in the middle of the interview.
  useEffect(() => {
    if (narrow && isInterview && ready && state.mode === 1) controller.setMode(2);
  }, [narrow, isInterview, ready, state.mode, controller]);
  // Coming back to the wide layout shows the outline again.
  const wasNarrow = useRef(narrow);
  useEffect(() => {
    if (wasNarrow.current && !narrow) setOutlineOpen(true);
    wasNarrow.current = narrow;
  }, [narrow]);
  // The tutorial belongs to a live interview in the wide layout.
  useEffect(() => {
    if (!live || !isInterview || narrow) setTutorialOpen(false);
  }, [live, isInterview, narrow]);

  const switchDevice = useCallback(
    (source: AudioDeviceSource, id: string | undefined) => controller.switchAudioDevice(source, id),
    [controller],
  );
  const systemMode = state.mode === 1;

  const toolContext = {
    level: aiTools.level,
    switches: aiTools.switches,
    isWrittenTest: !isInterview,
    fastResponse: info.fast_response === true,
    fastResponseBusy: aiTools.fastResponseBusy,
    finishing: state.finishing,
    finished,
    live,
    isDesktop: screenshots.isDesktop,
    loading: session.loading,
    capturing: screenshots.state.capturing !== null,
    autoScreenshot: screenshots.state.autoScreenshot === true,
    multiImage: screenshots.state.multiImage === true,
  };
  const toolRows = buildToolRows({ ...toolContext, narrow: false, sheet: false });
  const sheetRows = buildToolRows({ ...toolContext, narrow: true, sheet: true });
  const onToolToggle = (id: ToolRowId) => {
    if (id === "fastResponse") void aiTools.toggleFastResponse();
    else if (id === "autoScreenshot") screenshots.controller.toggleAutoScreenshot();
    else aiTools.toggle(id);
  };

  const listRef = useRef<SessionQuestionListHandle>(null);
  const scrollSync = useMemo(
    () =>
      createScrollSync({
        send: (command) => sendSyncCommand({ record_id: Number(recordId), ...command }),
        setTimer: (fn, ms) => window.setTimeout(fn, ms),
        log: (message, error) => console.warn(message, error),
      }),
    [recordId],
  );
  useEffect(() => {
    session.scrollHandlers.current = (direction) => {
      const top = direction === "up" ? -SCROLL_STEP_PX : SCROLL_STEP_PX;
      if (listRef.current) listRef.current.scrollBy(top);
      else window.scrollBy({ top, behavior: "smooth" });
      scrollSync.sendScrollSync(direction);
    };
    return () => {
      session.scrollHandlers.current = null;
    };
  }, [session.scrollHandlers, scrollSync]);

  const pendingId = live && isInterview && !state.paused ? [...session.messages].reverse().find((m) => !m.isQuestionEnd)?.messageId : undefined;
  const cardProps = (message: MessageShell) => ({
    recordId,
    mediaSource: state.mode,
    copilotMode: 1,
    sessionEnded: finished,
    isMobile: narrow,
    contentFontSizePx: narrow ? undefined : fontSize,
    onAnswer: session.onAnswer,
    onAnswerEnd: session.onAnswerEnd,
    onRoleChange: session.onRoleChange,
    onAnswerImmediately: message.messageId === pendingId ? session.answerNow : undefined,
    enableWebSearch: message.enableWebSearch ?? aiTools.switches.webSearch,
    enableCalculator: message.enableCalculator ?? aiTools.switches.calculator,
  });

  const { assembler } = session;
  useSessionSyncHost({
    recordId,
    isDesktop: screenshots.isDesktop,
    detailsApplied: !session.loading,
    status: session.status,
    isWrittenTest: !isInterview,
    screenshotListenerReady: screenshots.subscribed,
    answerNow: (id) => assembler.answerNow(id),
    isSubmitted: (id) => assembler.isSubmitted(id),
    triggerScreenshot: () => screenshots.controller.triggerScreenshot("fullscreen"),
    onRecordEnded: (message) => controller.handleSyncMessage(message),
    pendingReporter: session.pendingReporter,
  });

  const stats = useMemo(() => computeSessionStats(detail.details), [detail.details]);
  const clock = clockMode(kind, isInterview);
  const clockText =
    clock === "none" ? null : clock === "elapsed" ? <ElapsedClock startTime={info.start_time} /> : formatDuration(getRecordDuration(info));
  const title = t(sessionStatusTitleKey(kind, isInterview));

  const start = async () => {
    setStarting(true);
    try {
      await session.startSession();
    } finally {
      setStarting(false);
    }
  };
  const finishNow = () => void session.finishSession();
  const confirmFinish = async () => {
    await session.finishSession();
    setFinishConfirmOpen(false);
  };
  const backPath = keepFromMe(location.search, isInterview ? "/interview" : "/written-test");
  const recording = session.capturing || state.switching !== null;
  const ask = (event: FormEvent) => {
    event.preventDefault();
    if (session.sendTypedQuestion(draft)) setDraft("");
  };
  const outlineMessages = session.messages;
  const pill = tripleClickPill(session.desktop.tripleClick, { isDesktop: screenshots.isDesktop, live });

  const noRecordContent = !session.loading && session.messages.length === 0 && (detail.details?.length ?? 0) === 0 && (kind === "finished" || kind === "error");
  const dataStatus = paused ? "paused" : kind;
  const headerShown = screenshots.isDesktop || !narrow;

  let body;
  if (noRecordContent) {
    body = (
      <div className="flex flex-1 flex-col items-center justify-center gap-3 text-center" data-testid="session-no-data">
        <p className="text-base font-medium">{t("interview.noData")}</p>
        <p className="text-sm text-muted-foreground">{t("interview.returnToOther")}</p>
        <Button variant="outline" onClick={() => navigate(backPath)} data-testid="session-back-to-list">
          {t("interview.backToList")}
        </Button>
      </div>
    );
  } else if (narrow) {
    body = (
      <MobileSessionLayout
        recordId={recordId}
        detail={detail}
        isInterview={isInterview}
        kind={kind}
        title={title}
        clock={clockText}
        onBack={() => navigate(backPath)}
        recording={session.capturing}
        paused={state.paused}
        levelMeters={session.meters.levelMeters}
        onRetryRecording={() => controller.startCapture()}
        toolRows={sheetRows}
        onToolToggle={onToolToggle}
        messages={session.messages}
        cardProps={cardProps}
        onPauseToggle={isInterview && live ? () => controller.togglePause() : undefined}
        pauseDisabled={state.pauseDraining || state.finishing}
        onEnd={() => setFinishConfirmOpen(true)}
        ending={state.finishing}
        onStart={() => void start()}
        starting={starting}
        onAudioCheck={() => setAudioCheckOpen(true)}
        onCopyDesktopLinks={() => void downloads.run()}
        onSendTyped={(text) => session.sendTypedQuestion(text)}
      />
    );
  } else {
    const emptyList =
      kind === "live" || kind === "paused" ? (
        <ShortcutGuide
          isInterview={isInterview}
          isDesktop={screenshots.isDesktop}
          tripleClick={pill}
          onOpenTutorial={live && isInterview ? () => setTutorialOpen(true) : undefined}
        />
      ) : (
        <p className="py-10 text-center text-sm text-muted-foreground">{t("interview.noData")}</p>
      );
    body = (
      <div className="mx-auto flex h-full w-full max-w-6xl min-h-0 flex-col gap-3 p-4">
        <SessionHeader
          recordId={recordId}
          title={title}
          kind={kind}
          isInterview={isInterview}
          clock={clockText}
          clockRunning={clock === "elapsed" && !state.paused}
          statsOpen={statsOpen}
          onStatsOpenChange={setStatsOpen}
          toolRows={toolRows}
          toolsDisabled={session.loading || screenshots.state.capturing !== null}
          onToolToggle={onToolToggle}
          pause={
            live && isInterview && !state.finishedLocally
              ? { paused: state.paused, disabled: state.pauseDraining || state.finishing, onToggle: () => controller.togglePause() }
              : undefined
          }
          onAudioCheck={isInterview && live ? () => setAudioCheckOpen(true) : undefined}
          onEnd={ready || live ? finishNow : undefined}
          ending={state.finishing}
        />
        {statsOpen && <SessionStatsStrip detail={detail} stats={stats} isInterview={isInterview} />}
        {live && isInterview && !state.finishing && (
          <RecordingLine recording={recording} paused={state.paused} onRetry={() => controller.startCapture()}>
            <AudioDeviceBar
              ref={session.meters.deviceBar}
              showSystem={systemMode}
              muted={state.paused}
              systemDeviceId={state.systemDeviceId}
              microphoneDeviceId={state.microphoneDeviceId}
              recording={{
                system: systemMode && session.capturing,
                microphone: systemMode ? session.auxCapturing : session.capturing,
              }}
              switching={state.switching}
              onChange={switchDevice}
            />
          </RecordingLine>
        )}
        {ready ? (
          <ReadyScreen
            isInterview={isInterview}
            mode={state.mode}
            onModeChange={(mode) => controller.setMode(mode)}
            handheld={typeof navigator !== "undefined" && HANDHELD_AGENT.test(navigator.userAgent)}
            systemAudioSupported={session.systemAudioSupported}
            starting={starting}
            onStart={() => void start()}
            onAudioCheck={() => setAudioCheckOpen(true)}
            shortcuts={screenshots.shortcuts}
          />
        ) : (
          <div className="flex min-h-0 flex-1 gap-3" data-testid="live-area">
            <div className="flex min-h-0 min-w-0 flex-1 flex-col gap-3">
              <SessionQuestionList
                ref={listRef}
                messages={session.messages}
                sessionFinished={finished}
                empty={session.loading ? <p className="text-sm text-muted-foreground">{t("interview.loading")}</p> : emptyList}
                cardProps={cardProps}
                onHighlight={setHighlighted}
              />
              {live && (
                <ScreenshotToolbar
                  isDesktop={screenshots.isDesktop}
                  loading={session.loading}
                  state={screenshots.state}
                  tripleClick={pill}
                  shortcuts={screenshots.shortcuts}
                  showAutoScreenshot={!isInterview && screenshots.isDesktop}
                  onScreenshot={() => void screenshots.controller.triggerScreenshot("fullscreen")}
                  onMultiImage={() => screenshots.controller.toggleMultiImage()}
                  onAutoScreenshot={() => screenshots.controller.toggleAutoScreenshot()}
                />
              )}
              {live && (
                <form onSubmit={ask} className="flex gap-2">
                  <Input
                    value={draft}
                    onChange={(event) => setDraft(event.target.value)}
                    placeholder={t("interview.input.placeholder")}
                    data-testid="typed-question"
                  />
                  <Button type="submit" variant="secondary" disabled={draft.trim() === ""} data-testid="send-typed-question">
                    <Send aria-hidden />
                    {t("interview.session.send")}
                  </Button>
                </form>
              )}
            </div>
            <QuestionOutline
              messages={outlineMessages}
              isInterview={isInterview}
              open={outlineOpen}
              narrow={false}
              highlightedId={highlighted}
              onOpenChange={setOutlineOpen}
              onSelect={(id) => listRef.current?.scrollToMessage(id)}
            />
          </div>
        )}
      </div>
    );
  }

  return (
    <TranslationProvider record={detail} recordId={recordId} active={live && !state.paused} refetch={session.reloadDetail}>
      <MessageStoreContext.Provider value={session.messageStore}>
        <div
          className={
            // The app header stays above the page except on a phone browser: the page fills what is left.
            headerShown ? "flex h-[calc(var(--app-viewport-height)-3.5rem)] flex-col" : "flex h-[var(--app-viewport-height)] flex-col"
          }
          data-testid="interview-session" data-status={dataStatus} data-layout={narrow ? "narrow" : "wide"} data-mode={state.mode}>
          {body}
        </div>
      </MessageStoreContext.Provider>
      {isInterview && (
        <AudioCheckDialog
          open={audioCheckOpen}
          onOpenChange={setAudioCheckOpen}
          inSession={!ready}
          sourceMode={systemMode ? QuestionSource.QuestionSourceSystemVolume : QuestionSource.QuestionSourceMicrophone}
          systemDeviceId={state.systemDeviceId}
          microphoneDeviceId={state.microphoneDeviceId}
          onSystemDeviceChange={(id) => controller.chooseDevice("system", id)}
          onMicrophoneDeviceChange={(id) => controller.chooseDevice("microphone", id)}
        />
      )}
      <FinishConfirmDialog
        open={finishConfirmOpen}
        onOpenChange={setFinishConfirmOpen}
        isInterview={isInterview}
        finishing={state.finishing}
        onConfirm={() => void confirmFinish()}
      />
      {tutorialOpen && !narrow && <TutorialVideoPanel onClose={() => setTutorialOpen(false)} />}
      {downloads.dialog}
    </TranslationProvider>
  );
}
