/**
 * The live session: start, pause and finish, the checks offered before the start, the recording
 * line with its device chips (or the disconnected-audio line), a box for typed questions and the
 * question list with its answer cards.
 */
import { useCallback, useEffect, useMemo, useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { AudioLines } from "lucide-react";
import { QuestionSource, RecordStatus } from "@/api/enums";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { QaMessageCard } from "@/features/answers";
import { ConnectionNotice } from "@/features/connection";
import { TranslationProvider } from "@/features/translation";
import { AudioCheckDialog, AudioDeviceBar, type AudioDeviceSource } from "@/features/devices";
import { PreStartCheck, ReadinessNotice } from "@/features/readiness";
import { ScreenshotToolbar, tripleClickPill } from "@/features/screenshots";
import { AiToolsMenu, buildToolRows, type ToolRowId } from "@/features/aiTools";
import { SessionSyncButton, sendSyncCommand, useSessionSyncHost } from "@/features/sync";
import { useInterviewSession } from "./useInterviewSession";
import { SCROLL_STEP_PX, createScrollSync } from "./scrollSync";

export interface InterviewSessionScreenProps {
  recordId: string;
}

export function InterviewSessionScreen({ recordId }: InterviewSessionScreenProps) {
  const { t } = useTranslation();
  const session = useInterviewSession(recordId);
  const { state, detail, ready, live, finished, isInterview } = session;
  const info = detail.info ?? {};
  const [draft, setDraft] = useState("");
  const [audioCheckOpen, setAudioCheckOpen] = useState(false);
  const { controller } = session;
  const systemMode = state.mode === 1;
  const switchDevice = useCallback(
    (source: AudioDeviceSource, id: string | undefined) => controller.switchAudioDevice(source, id),
    [controller],
  );
  // A switch stops and restarts its recorder: the line stays while it runs.
  const recordingLine = live && isInterview && (session.capturing || state.switching !== null) && !state.finishing;

  const { aiTools } = session;
  const toolRows = buildToolRows({
    level: aiTools.level,
    switches: aiTools.switches,
    isWrittenTest: !isInterview,
    fastResponse: info.fast_response === true,
    fastResponseBusy: aiTools.fastResponseBusy,
    finishing: state.finishing,
    finished,
    narrow: false,
    sheet: false,
    live,
    isDesktop: session.screenshots.isDesktop,
    loading: session.loading,
    capturing: session.screenshots.state.capturing !== null,
    autoScreenshot: session.screenshots.state.autoScreenshot === true,
    multiImage: session.screenshots.state.multiImage === true,
  });
  const onToolToggle = (id: ToolRowId) => {
    if (id === "fastResponse") void aiTools.toggleFastResponse();
    else if (id === "autoScreenshot") session.screenshots.controller.toggleAutoScreenshot();
    else aiTools.toggle(id);
  };

  const listRef = useRef<HTMLDivElement>(null);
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
      if (listRef.current) listRef.current.scrollBy({ top, behavior: "smooth" });
      else window.scrollBy({ top, behavior: "smooth" });
      scrollSync.sendScrollSync(direction);
    };
    return () => {
      session.scrollHandlers.current = null;
    };
  }, [session.scrollHandlers, scrollSync]);
  const pendingId = live && isInterview && !state.paused ? [...session.messages].reverse().find((m) => !m.isQuestionEnd)?.messageId : undefined;

  const ask = (event: FormEvent) => {
    event.preventDefault();
    if (session.sendTypedQuestion(draft)) setDraft("");
  };

  const statusKey = finished ? "finished" : ready ? "ready" : state.paused ? "paused" : live ? "live" : "paused";
  const writtenTestTitle = { finished: "interview.writtenTestFinished", ready: "interview.writtenTestReady", live: "interview.writtenTestInProgress" } as const;
  const statusText =
    !isInterview && statusKey !== "paused" ? t(writtenTestTitle[statusKey]) : t(`interview.session.status.${statusKey}`);
  const { screenshots } = session;
  // Screenshot controls belong to the wide layout of a running session.
  const showToolbar = live && !finished && !screenshots.isNarrow;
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
  const syncable = ready || live || session.status === RecordStatus.RecordStatusPause;

  return (
    <div className="mx-auto flex h-screen max-w-3xl flex-col gap-3 p-4" data-testid="interview-session" data-status={statusKey}>
      <header className="flex flex-wrap items-center gap-2">
        <div className="min-w-0 flex-1">
          <h1 className="truncate text-lg font-semibold">
            {info.company} · {info.position}
          </h1>
          <p className="text-xs text-muted-foreground" data-testid="session-status">
            <ConnectionNotice active={live}>{statusText}</ConnectionNotice>
          </p>
        </div>
        {!finished && <AiToolsMenu rows={toolRows} onToggle={onToolToggle} disabled={session.loading || session.screenshots.state.capturing !== null} />}
        {syncable && <SessionSyncButton recordId={recordId} />}
        {isInterview && !finished && (
          <Button variant="outline" onClick={() => setAudioCheckOpen(true)} data-testid="open-audio-check">
            <AudioLines aria-hidden />
            {t("interview.audioCheck.open")}
          </Button>
        )}
        {ready && (
          <Button onClick={() => void session.startSession()} data-testid="start-session">
            {isInterview ? t("interview.session.start") : t("writtenTest.detail.startRecording")}
          </Button>
        )}
        {live && isInterview && !state.finishedLocally && (
          <Button
            variant="outline"
            onClick={() => controller.togglePause()}
            disabled={state.pauseDraining || state.finishing}
            data-testid="pause-session"
          >
            {state.paused ? t("interview.session.resume") : t("interview.session.pause")}
          </Button>
        )}
        {!finished && !ready && (
          <Button
            variant="destructive"
            onClick={() => void session.finishSession()}
            disabled={state.finishing}
            data-testid="finish-session"
          >
            {state.finishing
              ? t("interview.finishConfirm.finishing")
              : isInterview
                ? t("interview.session.finish")
                : t("interview.session.finishWrittenTest")}
          </Button>
        )}
      </header>

      {ready && (
        <>
          <ReadinessNotice />
          <PreStartCheck
            isWrittenTest={!isInterview}
            sourceMode={!isInterview ? QuestionSource.QuestionSourceWritten : systemMode ? QuestionSource.QuestionSourceSystemVolume : QuestionSource.QuestionSourceMicrophone}
          />
        </>
      )}

      {recordingLine && (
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
      )}

      {/* A reopened running record starts no capture by itself: the user reconnects from here. */}
      {live && isInterview && !session.capturing && state.switching === null && !state.finishing && (
        <p className="text-sm text-destructive" data-testid="audio-disconnected">
          {t("interview.audioDisconnected")}{" "}
          <button type="button" className="underline" onClick={() => controller.startCapture()} data-testid="audio-retry">
            {t("interview.session.retryAudio")}
          </button>
        </p>
      )}

      {showToolbar && (
        <ScreenshotToolbar
          isDesktop={screenshots.isDesktop}
          loading={session.loading}
          state={screenshots.state}
          tripleClick={tripleClickPill(session.desktop.tripleClick, { isDesktop: screenshots.isDesktop, live })}
          shortcuts={screenshots.shortcuts}
          showAutoScreenshot={!isInterview && screenshots.isDesktop}
          onScreenshot={() => void screenshots.controller.triggerScreenshot("fullscreen")}
          onMultiImage={() => screenshots.controller.toggleMultiImage()}
          onAutoScreenshot={() => screenshots.controller.toggleAutoScreenshot()}
        />
      )}

      {!finished && (
        <form onSubmit={ask} className="flex gap-2">
          <Input
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
            placeholder={t("interview.session.typedQuestionPlaceholder")}
            data-testid="typed-question"
          />
          <Button type="submit" variant="secondary" disabled={!live} data-testid="send-typed-question">
            {t("interview.session.send")}
          </Button>
        </form>
      )}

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

      <TranslationProvider record={detail} recordId={recordId} active={live && !state.paused} refetch={session.reloadDetail}>
        <div ref={listRef} className="min-h-0 flex-1 space-y-3 overflow-y-auto" data-testid="message-list">
          {session.loading && <p className="text-sm text-muted-foreground">{t("interview.loading")}</p>}
          {session.messages.map((message) => (
            <QaMessageCard
              key={message.messageId}
              {...message}
              recordId={recordId}
              mediaSource={state.mode}
              copilotMode={1}
              sessionEnded={finished}
              onAnswer={session.onAnswer}
              onAnswerEnd={session.onAnswerEnd}
              onRoleChange={session.onRoleChange}
              onAnswerImmediately={message.messageId === pendingId ? session.answerNow : undefined}
              enableWebSearch={message.enableWebSearch ?? aiTools.switches.webSearch}
              enableCalculator={message.enableCalculator ?? aiTools.switches.calculator}
            />
          ))}
        </div>
      </TranslationProvider>
    </div>
  );
}
