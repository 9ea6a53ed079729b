/**
 * Wires one session page: the record detail, the two recorders and recognizers, question assembly,
 * the answer list and the session controller that orders them.
 */
import { useCallback, useContext, useEffect, useMemo, useRef, useState, useSyncExternalStore, type MutableRefObject } from "react";
import { useQueryClient } from "@tanstack/react-query";
import i18next from "i18next";
import { toast } from "sonner";
import {
  getCopilotDetail,
  getCopilotDetailQueryKey,
  getCopilotRecordQueryKey,
  useCopilotCandidateMutation,
  useCopilotDetailSuspense,
  useCopilotFinishMutation,
  useCopilotStartMutation,
} from "@/api/endpoints/copilot";
import { apiRequest } from "@/api/client";
import { RecordStatus } from "@/api/enums";
import { toUserErrorMessageOr } from "@/api/errors";
import { useAudioRecorder } from "@/features/audio";
import type { AudioDeviceBarHandle, AudioLevelMetersHandle } from "@/features/devices";
import { useSpeechTranscriber } from "@/features/speech";
import { useLiveQuestionAssembler, type LiveQuestionAssembler } from "@/features/session/assembly";
import {
  useAnswerPrefetch,
  useMessageShells,
  useMessageStore,
  useStreamMessageHandler,
  useStreamPatchQueue,
  type MessageShell,
  type MessageStore,
  type PendingQuestion,
} from "@/features/answers";
import { connectionMonitor, describeFailure, failureKind, failureToastId, useConnectionRestored } from "@/features/connection";
import { useScreenshotSession, type ScreenshotSession } from "@/features/screenshots";
import { useAiTools, type AiTools, type ToolSwitchState } from "@/features/aiTools";
import { isSystemAudioCaptureSupported } from "@/platform/audio";
import { detectPlatform, isDesktopShell } from "@/platform/host";
import { readAudioPreferences, saveAudioPreferences, type AudioMode, type AudioPreferences } from "./audioPreferences";
import { closeAllMessages, mergeDetailMessages, type RecordDetail } from "./detailMessages";
import { SessionController, type LevelMeterPort, type SessionSnapshot } from "./sessionController";
import { useDesktopSession, type DesktopSession } from "./useDesktopSession";
import { SessionProbeContext } from "./sessionProbe";

const MOBILE_AGENT = /Android|webOS|iPhone|iPad|iPod|BlackBerry|IEMobile|Opera Mini/i;
export const NARROW_LAYOUT_PX = 768;
const USER_INFO_KEY = [{ url: "/user/info" }];

/** Timing marks of the road from a final sentence to the first answer text, for measurements. */
export const SESSION_MARKS = { sentenceEnd: "session:sentence-end", questionClosed: "session:question-closed" } as const;

function mark(name: string): void {
  try {
    performance.mark(name);
  } catch {
    // Timing marks are diagnostics only.
  }
}

export function unknownErrorText(): string {
  return i18next.t("error.unknown.reason");
}

function describe(error: unknown): string {
  return toUserErrorMessageOr(error, unknownErrorText());
}

function initialPreferences(isInterview: boolean): AudioPreferences {
  const platform = detectPlatform();
  const stored = readAudioPreferences(platform);
  const mobile = typeof navigator !== "undefined" && MOBILE_AGENT.test(navigator.userAgent);
  const narrow = typeof window !== "undefined" && window.innerWidth < NARROW_LAYOUT_PX;
  // Phones and narrow windows cannot share system audio: they start on the microphone.
  const sourceMode: AudioMode = mobile || (isInterview && narrow) ? 2 : (stored.sourceMode ?? 1);
  return { ...stored, sourceMode };
}

export interface InterviewSession {
  detail: RecordDetail;
  /** The list without the streamed texts: it changes when a message is added or changes otherwise. */
  messages: readonly MessageShell[];
  /** The whole list; the cards read their texts from it. */
  messageStore: MessageStore;
  loading: boolean;
  state: SessionSnapshot;
  /** The main recorder delivers audio. */
  capturing: boolean;
  /** System audio can be captured here (only old macOS cannot). */
  systemAudioSupported: boolean;
  /** The auxiliary recorder (the user's microphone beside system audio) delivers audio. */
  auxCapturing: boolean;
  /** Where the captured levels are drawn; the screen attaches its displays here. */
  meters: SessionMeterRefs;
  status: number | undefined;
  isInterview: boolean;
  ready: boolean;
  live: boolean;
  finished: boolean;
  controller: SessionController;
  /** Screenshot questions: capture, multi-image and automatic screenshots. */
  screenshots: ScreenshotSession;
  /** Host-only steps: the shortcut scope and triple-click monitoring with its status. */
  desktop: DesktopSession;
  /** Question assembly: the pending question, answer-now and what was already sent. */
  assembler: LiveQuestionAssembler;
  /** Receives the pending-question report every second while the page lives (the sync channel's host sets it). */
  pendingReporter: MutableRefObject<((report: PendingQuestion) => void) | null>;
  /** The answer tool switches and the fast-response setting. */
  aiTools: AiTools;
  /** Where the screen attaches its scroll shortcut action. */
  scrollHandlers: MutableRefObject<((direction: "up" | "down") => void) | null>;
  startSession(): Promise<void>;
  finishSession(): Promise<void>;
  sendTypedQuestion(text: string): boolean;
  /** Closes the question being spoken and asks for its answer at once. */
  answerNow(messageId: string): void;
  /** Reads the record detail afresh, leaving the cached one (and so the message list) as it is. */
  reloadDetail(): Promise<RecordDetail | undefined>;
  onAnswer(messageId: string, text: string): void;
  onAnswerEnd(messageId: string): void;
  onRoleChange(messageId: string, role: number): void;
}

export interface SessionMeterRefs {
  deviceBar: MutableRefObject<AudioDeviceBarHandle | null>;
  levelMeters: MutableRefObject<AudioLevelMetersHandle | null>;
}

export function useInterviewSession(recordId: string): InterviewSession {
  const queryClient = useQueryClient();
  const detailParams = useMemo(() => ({ record_id: recordId }), [recordId]);
  const detailQuery = useCopilotDetailSuspense<RecordDetail>(detailParams, {
    query: { refetchOnReconnect: false, refetchOnWindowFocus: false },
  });
  const detail = detailQuery.data;
  const info = detail.info ?? {};
  const isInterview = info.type !== 2;

  const startMutation = useCopilotStartMutation({ mutation: { meta: { handlesError: true } } });
  // The page reports a failed finish itself.
  const finishMutation = useCopilotFinishMutation({ mutation: { meta: { handlesError: true } } });
  const candidateMutation = useCopilotCandidateMutation({ mutation: { meta: { handlesError: true } } });

  // The list lives outside component state: an answer batch renders only its card, not this page.
  const messageStore = useMessageStore();
  const messages = useMessageShells(messageStore);
  const setMessages = messageStore.setMessages;
  const [loading, setLoading] = useState(true);
  const [systemAudioSupported, setSystemAudioSupported] = useState(true);

  const patchQueue = useStreamPatchQueue(setMessages);
  const onAnswer = useStreamMessageHandler(patchQueue.queueStreamPatch);
  const onAnswerEnd = useCallback(
    (id: string) => patchQueue.queueStreamPatch(id, { isAnswerEnd: true }, true),
    [patchQueue],
  );
  const onRoleChange = useCallback(
    (id: string, role: number) => setMessages((list) => list.map((m) => (m.messageId === id ? { ...m, role } : m))),
    [setMessages],
  );

  const attachProbe = useContext(SessionProbeContext);
  useEffect(() => {
    if (!attachProbe) return;
    attachProbe({ onAnswer, flushAnswers: patchQueue.flushStreamPatches, setMessages });
    return () => attachProbe(null);
  }, [attachProbe, onAnswer, patchQueue, setMessages]);

  // Everything the controller and assembler call goes through this ref, so they never see stale state.
  const latest = useRef({ detail, isInterview, systemAudioSupported });
  latest.current = { detail, isInterview, systemAudioSupported };

  const deviceBarRef = useRef<AudioDeviceBarHandle | null>(null);
  const levelMetersRef = useRef<AudioLevelMetersHandle | null>(null);
  const meters = useMemo(() => ({ deviceBar: deviceBarRef, levelMeters: levelMetersRef }), []);
  // The tool switches are read where a request is built, so a change applies to the very next one.
  const toolsRef = useRef<{ current: ToolSwitchState } | null>(null);
  const tool = (name: keyof ToolSwitchState) => toolsRef.current?.current[name] === true;
  const meterPort = useMemo<LevelMeterPort>(
    () => ({
      setLevel: (source, level) => {
        deviceBarRef.current?.setLevel(source, level);
        levelMetersRef.current?.setLevel(source, level);
      },
      reset: (source) => {
        deviceBarRef.current?.reset(source);
        // The dual meter has one reset for both kinds.
        levelMetersRef.current?.reset();
      },
    }),
    [],
  );

  const controllerRef = useRef<SessionController | null>(null);
  const controller = () => controllerRef.current!;

  const mainRecorder = useAudioRecorder({
    onStart: () => controller().onMainStart(),
    onData: (chunk) => controller().onMainData(chunk),
    onError: (error) => controller().onMainError(error),
    onStop: () => controller().onMainStop(),
  });
  const auxRecorder = useAudioRecorder({
    onData: (chunk) => controller().onAuxData(chunk),
    onError: () => controller().onAuxError(),
  });

  const assemblerRef = useRef<ReturnType<typeof useLiveQuestionAssembler> | null>(null);
  const recognizerOptions = {
    languageCode: detail.language_code,
    languageName: info.language_name,
    recordId,
    position: info.position,
  };
  // Recognition failures share their kind's one toast with every other failure of that kind, so
  // an outage shows one message, not one per recognizer. The auxiliary recognizer only hears the
  // user, so its failures are warnings.
  const recognitionFailure = (error: unknown) => {
    const failure = describeFailure(error, unknownErrorText());
    connectionMonitor.reportFailure(failure.kind);
    const text = i18next.t("interfaceText.speechConnectionFailed", { message: failure.text });
    return { text, id: failureToastId(failure) };
  };
  const recognitionFailed = (error: unknown) => {
    const { text, id } = recognitionFailure(error);
    toast.error(text, { id });
  };
  const auxRecognitionFailed = (error: unknown) => {
    const { text, id } = recognitionFailure(error);
    toast.warning(text, { id });
  };
  const mainRecognizer = useSpeechTranscriber({
    ...recognizerOptions,
    interviewEndpointing: true,
    onSentence: (sentence) => assemblerRef.current?.onSentence(sentence),
    onSentenceEnd: (sentence) => {
      mark(SESSION_MARKS.sentenceEnd);
      assemblerRef.current?.onSentenceEnd(sentence);
    },
    onError: recognitionFailed,
  });
  const auxRecognizer = useSpeechTranscriber({
    ...recognizerOptions,
    onSentenceEnd: (sentence) => assemblerRef.current?.onCandidateSentenceEnd(sentence),
    onError: auxRecognitionFailed,
  });

  const [snapshotForPrefetch, setSnapshotForPrefetch] = useState<AudioMode>(1);
  const prefetch = useAnswerPrefetch({
    safeSetMessages: setMessages,
    handleMessageRoleChange: onRoleChange,
    queueStreamPatch: patchQueue.queueStreamPatch,
    get webSearchEnabled() {
      return tool("webSearch");
    },
    audioMode: snapshotForPrefetch,
    recordId,
    copilotMode: 1,
    isWrittenTest: !isInterview,
  });

  const pendingReporter = useRef<((report: PendingQuestion) => void) | null>(null);
  const assembler = useLiveQuestionAssembler({
    reportPendingQuestion: (report) => pendingReporter.current?.(report),
    getState: () => ({
      ...controller().assemblyFlags(),
      isWrittenTest: !latest.current.isInterview,
      enableWebSearch: tool("webSearch"),
      enableCalculator: tool("calculator"),
    }),
    updateMessages: setMessages,
    onQuestionClosed: () => mark(SESSION_MARKS.questionClosed),
    sendCandidateAnswer: (text) => candidateMutation.mutate({ record_id: recordId, result: text }),
    prefetch: {
      start: prefetch.startPrefetchAnswer,
      consume: prefetch.consumePrefetchAnswer,
      clear: prefetch.clearPrefetchAnswers,
    },
  });
  assemblerRef.current = assembler;
  // Reported every second, also when nothing is pending, for as long as the page is open.
  useEffect(() => {
    assembler.startPendingReport();
    return () => assembler.stopPendingReport();
  }, [assembler]);

  const current = { mainRecorder, auxRecorder, mainRecognizer, auxRecognizer, assembler, prefetch, patchQueue, startMutation, finishMutation };
  const io = useRef(current);
  io.current = current;

  if (controllerRef.current === null) {
    const detailKey = getCopilotDetailQueryKey(detailParams);
    controllerRef.current = new SessionController({
      recordId,
      getRecord: () => ({ status: latest.current.detail.info?.status, isInterview: latest.current.isInterview }),
      main: {
        start: (kind, deviceId) => io.current.mainRecorder.startRecord(kind, { deviceId }),
        startAndWait: (kind, deviceId, signal) => io.current.mainRecorder.startRecordAndWait(kind, { deviceId }, signal),
        stop: () => io.current.mainRecorder.stop(),
        flush: () => io.current.mainRecorder.flush(),
        isRecording: () => io.current.mainRecorder.isRecording,
      },
      aux: {
        start: (kind, deviceId) => io.current.auxRecorder.startRecord(kind, { deviceId }),
        startAndWait: (kind, deviceId, signal) => io.current.auxRecorder.startRecordAndWait(kind, { deviceId }, signal),
        stop: () => io.current.auxRecorder.stop(),
        flush: () => io.current.auxRecorder.flush(),
        isRecording: () => io.current.auxRecorder.isRecording,
      },
      mainRecognizer: {
        sendAudio: (chunk) => io.current.mainRecognizer.sendAudio(chunk),
        stop: () => io.current.mainRecognizer.stopTranscribe(),
        preconnect: () => io.current.mainRecognizer.preconnectTranscribe(),
      },
      auxRecognizer: {
        sendAudio: (chunk) => io.current.auxRecognizer.sendAudio(chunk),
        stop: () => io.current.auxRecognizer.stopTranscribe(),
        preconnect: () => io.current.auxRecognizer.preconnectTranscribe(),
      },
      service: {
        start: () => io.current.startMutation.mutateAsync({ record_id: recordId }),
        finish: () => io.current.finishMutation.mutateAsync({ record_id: recordId }),
        keepAlive: () =>
          apiRequest({ method: "GET", url: "/copilot/update_time", params: { record_id: recordId } }).then(
            (reply) => {
              connectionMonitor.reportSuccess();
              return reply;
            },
            (error: unknown) => {
              connectionMonitor.reportFailure(failureKind(error));
              throw error;
            },
          ),
        refetchDetail: () => void queryClient.invalidateQueries({ queryKey: detailKey }),
        markFinishedInCache: () =>
          queryClient.setQueryData<RecordDetail>(detailKey, (old) =>
            old ? { ...old, info: { ...old.info, status: RecordStatus.RecordStatusFinish } } : old,
          ),
        invalidateLists: () => {
          void queryClient.invalidateQueries({ queryKey: getCopilotRecordQueryKey().slice(0, 1) });
          void queryClient.invalidateQueries({ queryKey: USER_INFO_KEY });
        },
      },
      list: {
        resetAssembly: () => io.current.assembler.reset(),
        endQuestion: () => io.current.assembler.endQuestion(),
        endOpenQuestion: () => io.current.assembler.endOpenQuestion(),
        clearCandidateBuffer: () => io.current.assembler.clearCandidateBuffer(),
        clearMergeState: () => io.current.assembler.clearMergeState(),
        clearPrefetches: () => io.current.prefetch.clearPrefetchAnswers(),
        flushPatches: () => io.current.patchQueue.flushStreamPatches(),
        closeAllMessages: () => setMessages(closeAllMessages),
      },
      notices: {
        error: (text) => toast.error(typeof text === "string" ? text : i18next.t(text.key, text.values)),
        warning: (key) => toast.warning(i18next.t(key)),
        success: (key) => toast.success(i18next.t(key)),
      },
      savePreferences: saveAudioPreferences,
      describeError: describe,
      systemAudioSupported: () => latest.current.systemAudioSupported,
      meters: meterPort,
      initialPreferences: initialPreferences(isInterview),
    });
  }
  const sessionController = controllerRef.current;
  const state = useSyncExternalStore(sessionController.subscribe, sessionController.getSnapshot);
  useEffect(() => setSnapshotForPrefetch(state.mode), [state.mode]);

  const status = state.finishedLocally ? RecordStatus.RecordStatusFinish : info.status;
  const ready = status === RecordStatus.RecordStatusReady;
  const finished = status === RecordStatus.RecordStatusFinish;
  const live = status === RecordStatus.RecordStatusInProgress;

  useEffect(() => {
    sessionController.syncStatus();
  }, [sessionController, info.status, state.finishedLocally, isInterview]);

  const desktopRef = useRef<DesktopSession | null>(null);
  const screenshots = useScreenshotSession({
    recordId,
    gate: sessionController.gate,
    status,
    finished,
    isWrittenTest: !isInterview,
    setMessages,
    queuePatch: patchQueue.queueStreamPatch,
    isRegionCapture: () => desktopRef.current?.monitor?.isCapturing() === true,
    tools: () => {
      const t = toolsRef.current?.current;
      return t
        ? { deepThink: t.deepThink, webSearch: t.webSearch, calculator: t.calculator, codeInterpreter: t.codeInterpreter, imageProcess: t.imageProcess }
        : undefined;
    },
  });
  const aiTools = useAiTools({
    recordId,
    isWrittenTest: !isInterview,
    fastResponse: info.fast_response === true,
    finished,
    finishing: state.finishing,
    dropPrefetches: () => io.current.prefetch.clearPrefetchAnswers(),
    refetchDetail: () => void queryClient.invalidateQueries({ queryKey: getCopilotDetailQueryKey(detailParams) }),
  });
  toolsRef.current = aiTools.switchesRef;
  const desktop = useDesktopSession({
    inProgress: live,
    finished,
    isWrittenTest: !isInterview,
    handlers: {
      screenshot: () => void screenshots.controller.triggerScreenshot("fullscreen"),
      multiImage: () => screenshots.controller.toggleMultiImage(),
      autoScreenshot: () => screenshots.controller.toggleAutoScreenshot(),
      pauseResume: isInterview ? () => sessionController.togglePause() : undefined,
      deepThinkToggle: () => aiTools.toggleDeepThinkDebounced(),
      ttsToggle: () => aiTools.toggle("tts"),
      scrollUp: () => scrollHandlers.current?.("up"),
      scrollDown: () => scrollHandlers.current?.("down"),
    },
  });
  desktopRef.current = desktop;
  const scrollHandlers = useRef<((direction: "up" | "down") => void) | null>(null);

  useEffect(() => () => sessionController.dispose(), [sessionController]);
  // Recognition may have given up reconnecting while the service was away.
  useConnectionRestored(() => {
    if (sessionController.getSnapshot().paused) return;
    if (io.current.mainRecorder.isRecording) io.current.mainRecognizer.preconnectTranscribe();
    if (io.current.auxRecorder.isRecording) io.current.auxRecognizer.preconnectTranscribe();
  });

  // Stored items: rebuilt whenever the record changes, except after this page finished it (the
  // list already holds everything, closed and in reading order).
  useEffect(() => {
    if (state.finishedLocally) return;
    setMessages((previous) =>
      mergeDetailMessages(previous, detail.details, {
        ready: info.status === RecordStatus.RecordStatusReady,
        finished: info.status === RecordStatus.RecordStatusFinish,
      }),
    );
    setLoading(false);
  }, [detail.details, info.status, state.finishedLocally]);

  // Only the macOS host can lack system audio (before macOS 13).
  useEffect(() => {
    if (!isDesktopShell() || detectPlatform() !== "macos") return;
    let alive = true;
    isSystemAudioCaptureSupported()
      .then((supported) => {
        if (!alive) return;
        setSystemAudioSupported(supported !== false);
        if (supported === false) sessionController.setMode(2);
      })
      .catch((error: unknown) => console.warn("System audio support check failed:", error));
    return () => {
      alive = false;
    };
  }, [sessionController]);

  const startSession = useCallback(async () => {
    if (!latest.current.isInterview) {
      // Written tests run on screenshots, which only the desktop host takes.
      if (!isDesktopShell()) {
        toast.info(i18next.t("interview.session.desktopOnly"));
        return;
      }
      try {
        await sessionController.startRecordIfReady();
        // The record runs from here: the shortcuts go live before the refreshed detail says so.
        await desktop.setup.setup(true);
        void queryClient.invalidateQueries({ queryKey: getCopilotDetailQueryKey(detailParams) });
      } catch (error) {
        toast.error(describe(error));
      }
      return;
    }
    if (isDesktopShell()) void desktop.setup.setup();
    sessionController.startCapture();
  }, [sessionController, queryClient, detailParams, desktop.setup]);

  const finishSession = useCallback(async () => {
    try {
      await sessionController.finishSession();
    } catch (error) {
      toast.error(i18next.t("interview.session.finishFailed", { message: describe(error) }));
    }
  }, [sessionController]);

  const sendTypedQuestion = useCallback((text: string) => assembler.sendTypedQuestion(text), [assembler]);
  const answerNow = useCallback((messageId: string) => void assembler.answerNow(messageId), [assembler]);

  // Refreshing the cached detail mid-session would add the stored exchanges to the list a second time.
  const reloadDetail = useCallback(() => getCopilotDetail<RecordDetail>({ record_id: recordId }), [recordId]);

  return {
    detail,
    messages,
    messageStore,
    loading,
    state,
    capturing: mainRecorder.isRecording,
    auxCapturing: auxRecorder.isRecording,
    systemAudioSupported,
    meters,
    status,
    isInterview,
    ready,
    live,
    finished,
    controller: sessionController,
    screenshots,
    desktop,
    assembler,
    pendingReporter,
    aiTools,
    scrollHandlers,
    startSession,
    finishSession,
    sendTypedQuestion,
    answerNow,
    reloadDetail,
    onAnswer,
    onAnswerEnd,
    onRoleChange,
  };
}
