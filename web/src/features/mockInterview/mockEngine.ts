/**
 * The voice interview engine without React: sockets, microphone, answer timing, reconnects,
 * persistence and restore. `useMockInterview` renders its state; tests drive it with fake timers.
 */
import { isTTSInterruptedError } from "@/features/tts";
import { MockAsrClient, type MockAsrResult } from "./mockAsrClient";
import { pcm16Level, type MockRecorder } from "./mockMicrophone";
import { isMockInterviewEnded, isMobileUserAgent, isSessionConflictError, type MockInterviewService } from "./mockInterviewService";
import {
  clearPersistedMockSession,
  loadPersistedMockSession,
  restoreMessages,
  writePersistedMockSession,
} from "./mockStorage";
import {
  MOCK_ANSWER_DELAY_MS,
  MOCK_MICROPHONE_DELAY_MS,
  MOCK_RECONNECT_BASE_MS,
  MOCK_RECONNECT_MAX_ATTEMPTS,
  MOCK_RECONNECT_MAX_MS,
  isResumableMockStatus,
  isValidMockSession,
  newMessageId,
  type MockMessage,
  type MockSession,
  type SocketStatus,
} from "./mockTypes";

export const MANUAL_RECONNECT_MESSAGE = "Voice connection failed. Please reconnect manually.";
export const ENDED_RESET_MESSAGE = "当前模拟面试已结束，正在为你重新创建会话。";
export const INVALID_RESET_MESSAGE = "当前模拟面试会话已失效，正在为你重新开始。";

export interface MockInterviewState {
  session: MockSession | null;
  messages: MockMessage[];
  isRecording: boolean;
  isPlaying: boolean;
  isLoading: boolean;
  connectionStatus: { asr: SocketStatus; tts: SocketStatus };
  error: string | null;
  audioLevel: number;
  currentRecognition: string;
  pendingTranscript: string;
  hasRestoredSession: boolean;
}

export const INITIAL_MOCK_STATE: MockInterviewState = {
  session: null,
  messages: [],
  isRecording: false,
  isPlaying: false,
  isLoading: false,
  connectionStatus: { asr: "disconnected", tts: "disconnected" },
  error: null,
  audioLevel: 0,
  currentRecognition: "",
  pendingTranscript: "",
  hasRestoredSession: false,
};

/** What the engine needs of the synthesis client; `createReadAloud` gives it. */
export interface MockSpeech {
  client: {
    on(event: "onOpen" | "onTaskStarted" | "onClose", handler: (() => void) | undefined): void;
    on(event: "onError", handler: ((error: Error) => void) | undefined): void;
    connect(): Promise<void>;
    synthesize(text: string): Promise<Uint8Array>;
    setAudioPlayer(player: MockSpeech["player"] | null): void;
    interruptCurrentTask(): void;
    disconnect(options?: { stopAudio?: boolean }): void;
  };
  player: {
    waitForPlaybackToEnd(): Promise<void>;
    playCompleteAudio(data: Uint8Array, format?: string): Promise<void>;
    stopAudio(): void;
  } & Record<string, unknown>;
}

export interface MockInterviewOptions {
  position: string;
  userId: string | null;
  autoConnect?: boolean;
  allowSessionRestore?: boolean;
  expectedSessionId?: number | null;
  onError?: (error: Error) => void;
  onSessionCreated?: (session: MockSession) => void;
  onMessageReceived?: (message: MockMessage) => void;
}

export interface MockEngineDeps {
  service: Pick<MockInterviewService, "createSession" | "sendMessage" | "records" | "detail">;
  createAsr: (position: string) => MockAsrClient;
  createSpeech: () => MockSpeech;
  createRecorder: () => MockRecorder;
  userAgent?: string;
}

const asError = (error: unknown, fallback: string) => (error instanceof Error ? error : new Error(fallback));

export class MockInterviewEngine {
  private state: MockInterviewState = INITIAL_MOCK_STATE;
  private readonly listeners = new Set<() => void>();
  private options: MockInterviewOptions;
  private asr: MockAsrClient | null = null;
  private speech: MockSpeech | null = null;
  private recorder: MockRecorder | null = null;
  private recordingStartedAt: number | null = null;
  private autoReconnect = false;
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private reconnectAttempts = 0;
  private initializing: Promise<void> | null = null;
  private creationFailed = false;
  private lastFinal = "";
  /** Answer and microphone delays; cancelled when the page goes away so nothing is sent after it. */
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  private disposed = false;

  constructor(
    options: MockInterviewOptions,
    private readonly deps: MockEngineDeps,
  ) {
    this.options = options;
  }

  getState = (): MockInterviewState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<MockInterviewState>): void {
    this.state = { ...this.state, ...patch };
    if ("session" in patch || "messages" in patch) this.persist();
    for (const listener of this.listeners) listener();
    this.maybeCreate();
  }

  private status(asr: SocketStatus | null, tts: SocketStatus | null): void {
    this.set({ connectionStatus: { asr: asr ?? this.state.connectionStatus.asr, tts: tts ?? this.state.connectionStatus.tts } });
  }

  private later(ms: number, run: () => void): void {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      if (!this.disposed) run();
    }, ms);
    this.timers.add(timer);
  }

  private persist(): void {
    const { session, messages } = this.state;
    if (session && this.options.userId) writePersistedMockSession(this.options.userId, this.options.position, session, messages);
    else if (!session) clearPersistedMockSession();
  }

  private fail(error: unknown, fallback = "Unexpected error"): void {
    this.options.onError?.(asError(error, fallback));
  }

  /** Mount: restore from storage when allowed, then connect. */
  start(): void {
    this.disposed = false;
    this.autoReconnect = this.options.autoConnect ?? true;
    const { allowSessionRestore = false, expectedSessionId = null, position, userId } = this.options;
    if (allowSessionRestore || expectedSessionId === null) {
      const stored = loadPersistedMockSession(userId);
      if (stored) {
        const id = stored.session?.sessionId;
        const samePosition = stored.position === position;
        if (samePosition && id !== undefined && (expectedSessionId === null || expectedSessionId === id)) {
          if (!isValidMockSession({ sessionId: id })) clearPersistedMockSession();
          else {
            const { session, messages } = restoreMessages(stored);
            this.set({ session, messages, hasRestoredSession: true });
          }
        } else if (!samePosition) {
          // Opening another position's interview drops the stored one.
          clearPersistedMockSession();
        }
      }
    }
    if (this.options.autoConnect ?? true) void this.initializeConnections();
  }

  /** Unmount: keep the stored interview, stop every timer and socket. */
  dispose(): void {
    this.disconnect({ preserveSession: true, allowReconnect: false });
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
    this.disposed = true;
  }

  initializeConnections(): Promise<void> {
    const { asr, tts } = this.state.connectionStatus;
    if (asr === "connected" && tts === "connected") return Promise.resolve();
    if (this.initializing) return this.initializing;
    this.cancelReconnect();
    this.asr?.disconnect();
    this.asr = null;
    this.speech?.client.disconnect({ stopAudio: false });
    this.speech = null;
    this.set({ connectionStatus: { asr: "connecting", tts: "connecting" }, error: null });

    const asrClient = this.deps.createAsr(this.options.position);
    const speech = this.deps.createSpeech();
    this.asr = asrClient;
    this.speech = speech;
    this.attachAsr(asrClient);
    this.attachSpeech(speech);
    this.recorder ??= this.deps.createRecorder();

    const run = Promise.all([asrClient.connect(), speech.client.connect()])
      .then(() => {
        this.reconnectAttempts = 0;
      })
      .catch((error) => {
        if (this.autoReconnect) this.scheduleReconnect("initialize-failed");
        else {
          this.status("error", "error");
          this.fail(error, "Connection failed");
        }
      })
      .finally(() => {
        if (this.initializing === run) this.initializing = null;
      });
    this.initializing = run;
    return run;
  }

  private attachAsr(client: MockAsrClient): void {
    client.on("onOpen", () => this.set({ connectionStatus: { ...this.state.connectionStatus, asr: "connected" }, error: null }));
    client.on("onTaskStarted", () => {
      this.status("connected", null);
      if (this.state.isRecording) this.later(MOCK_MICROPHONE_DELAY_MS, () => void this.startMicrophone());
    });
    client.on("onResult", (result) => this.onResult(result));
    client.on("onError", (error) => {
      if (error.code === "ASRSessionEnded") {
        this.stopMicrophone();
        this.resetSession(ENDED_RESET_MESSAGE);
      }
      if (this.autoReconnect) this.scheduleReconnect("asr-error");
      else {
        this.status("error", null);
        this.fail(error);
      }
    });
    client.on("onClose", () => {
      if (this.asr !== client) return;
      this.asr = null;
      if (this.autoReconnect) this.scheduleReconnect("asr-close");
      else this.status("disconnected", null);
    });
  }

  private attachSpeech(speech: MockSpeech): void {
    const { client } = speech;
    client.on("onOpen", () => this.set({ connectionStatus: { ...this.state.connectionStatus, tts: "connected" }, error: null }));
    client.on("onTaskStarted", () => this.status(null, "connected"));
    client.on("onError", (error: Error) => {
      if (this.autoReconnect) this.scheduleReconnect("tts-error");
      else {
        this.status(null, "error");
        this.fail(error);
      }
    });
    client.on("onClose", () => {
      if (this.speech !== speech) return;
      this.speech = null;
      if (this.autoReconnect) this.scheduleReconnect("tts-close");
      else this.status(null, "disconnected");
    });
  }

  private onResult(result: MockAsrResult): void {
    if (result.text.trim() === "") return;
    if (!result.is_final) {
      this.set({ currentRecognition: result.text });
      return;
    }
    this.lastFinal = result.text;
    this.set({ currentRecognition: result.text, pendingTranscript: result.text });
    this.later(MOCK_ANSWER_DELAY_MS, () => {
      this.set({ currentRecognition: "", pendingTranscript: "" });
      void this.sendAnswer(result.text.trim()).finally(() => this.set({ currentRecognition: "", pendingTranscript: "" }));
    });
  }

  private cancelReconnect(): void {
    if (this.reconnectTimer) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  private scheduleReconnect(reason: string): void {
    if (!this.autoReconnect || this.reconnectTimer) return;
    if (this.reconnectAttempts >= MOCK_RECONNECT_MAX_ATTEMPTS) {
      this.autoReconnect = false;
      this.stopMicrophone();
      this.set({
        connectionStatus: { asr: "error", tts: "error" },
        error: MANUAL_RECONNECT_MESSAGE,
        isRecording: false,
        audioLevel: 0,
      });
      this.fail(new Error(MANUAL_RECONNECT_MESSAGE));
      return;
    }
    const attempt = this.reconnectAttempts + 1;
    const delay = Math.min(MOCK_RECONNECT_BASE_MS * 2 ** (attempt - 1), MOCK_RECONNECT_MAX_MS);
    console.info(`mock interview reconnect ${attempt} in ${delay} ms (${reason})`);
    this.set({
      connectionStatus: { asr: "connecting", tts: "connecting" },
      error: `Voice connection failed. Retrying (${attempt}/${MOCK_RECONNECT_MAX_ATTEMPTS})`,
    });
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      this.reconnectAttempts = attempt;
      this.initializeConnections().catch(() => undefined);
    }, delay);
  }

  /** Creates the interview once both sockets are up and none is held. */
  private maybeCreate(): void {
    const { asr, tts } = this.state.connectionStatus;
    if (asr !== "connected" || tts !== "connected") return;
    if (this.state.session || this.state.isLoading || this.creationFailed) return;
    void this.createSession();
  }

  async createSession(): Promise<void> {
    if (this.state.session || this.creationFailed || this.state.isLoading) return;
    this.set({ isLoading: true, error: null });
    try {
      const session = await this.deps.service.createSession(this.options.position);
      if (!isValidMockSession(session)) throw new Error(`创建模拟面试会话失败: 无效的 sessionId (${session.sessionId})`);
      const welcome: MockMessage = {
        id: newMessageId("assistant"),
        role: "assistant",
        content: session.welcomeMessage,
        timestamp: new Date(),
      };
      this.set({ session, messages: session.welcomeMessage ? [welcome] : [], isLoading: false });
      this.options.onSessionCreated?.(session);
      if (session.welcomeMessage) {
        this.options.onMessageReceived?.(welcome);
        void this.playTTS(session.welcomeMessage);
      }
    } catch (error) {
      let restored = false;
      if (isSessionConflictError(error)) {
        restored = await this.restoreFromService().catch((e) => {
          console.warn("Restoring the running interview failed", e);
          return false;
        });
      }
      if (!restored) {
        this.creationFailed = true;
        this.set({ error: error instanceof Error && error.message ? error.message : "Failed to create session" });
        this.fail(error, "Failed to create session");
      }
    } finally {
      if (this.state.isLoading) this.set({ isLoading: false });
    }
  }

  private async restoreFromService(): Promise<boolean> {
    const { records } = await this.deps.service.records(1, 100);
    const resumable = records.filter((r) => isResumableMockStatus(r.status));
    const storedId = loadPersistedMockSession(this.options.userId)?.session.sessionId;
    const chosen =
      resumable.find((r) => r.id === this.options.expectedSessionId) ??
      resumable.find((r) => r.id === storedId) ??
      resumable.find((r) => r.position === this.options.position) ??
      resumable[0];
    if (!chosen) return false;
    const { details } = await this.deps.service.detail(chosen.id);
    const messages: MockMessage[] = details
      .filter((d) => d.type === 1 || d.type === 2)
      .map((d) => ({
        id: `restored-${d.id}`,
        role: d.type === 1 ? "assistant" : "user",
        content: d.content,
        timestamp: new Date(d.create_time * 1000),
      }));
    const session: MockSession = {
      sessionId: chosen.id,
      position: chosen.position,
      welcomeMessage: messages.find((m) => m.role === "assistant")?.content ?? "",
      createdAt: new Date(chosen.start_time * 1000),
    };
    if (!isValidMockSession(session)) return false;
    this.set({ session, messages, error: null, currentRecognition: "", pendingTranscript: "", hasRestoredSession: true });
    this.options.onSessionCreated?.(session);
    return true;
  }

  private resetSession(text: string): void {
    clearPersistedMockSession();
    this.creationFailed = false;
    this.set({
      session: null,
      messages: [],
      error: text,
      currentRecognition: "",
      pendingTranscript: "",
      isRecording: false,
      hasRestoredSession: false,
    });
  }

  private async sendAnswer(text: string): Promise<void> {
    if (text === "") return;
    const duration = this.recordingStartedAt === null ? 0 : Math.round((Date.now() - this.recordingStartedAt) / 1000);
    const answer: MockMessage = { id: newMessageId("user"), role: "user", content: text, timestamp: new Date(), duration };
    this.set({ messages: [...this.state.messages, answer] });
    this.options.onMessageReceived?.(answer);
    const session = this.state.session;
    if (!session || !isValidMockSession(session)) {
      this.resetSession(INVALID_RESET_MESSAGE);
      return;
    }
    this.set({ isLoading: true });
    const replyId = `assistant-${Date.now()}`;
    let streamed = "";
    try {
      const reply = await this.deps.service.sendMessage(session.sessionId, text, duration, (piece) => {
        if (this.disposed) return;
        streamed += piece;
        const others = this.state.messages.filter((m) => m.id !== replyId);
        this.set({ messages: [...others, { id: replyId, role: "assistant", content: streamed, timestamp: new Date() }] });
      });
      if (reply.trim() !== "") {
        this.set({ isLoading: false });
        void this.playTTS(reply);
      }
    } catch (error) {
      if (isMockInterviewEnded(error)) this.resetSession(ENDED_RESET_MESSAGE);
      else this.fail(error);
    } finally {
      if (this.state.isLoading) this.set({ isLoading: false });
    }
  }

  async playTTS(text: string): Promise<void> {
    const speech = this.speech;
    if (!speech || this.state.connectionStatus.tts !== "connected") return;
    this.set({ isPlaying: true });
    try {
      if (isMobileUserAgent(this.deps.userAgent)) {
        speech.client.setAudioPlayer(null);
        const audio = await speech.client.synthesize(text);
        await speech.player.playCompleteAudio(audio, "mp3");
      } else {
        speech.client.setAudioPlayer(speech.player as never);
        await speech.client.synthesize(text);
      }
    } catch (error) {
      if (!this.autoReconnect && !isTTSInterruptedError(error)) this.fail(error);
    }
    await speech.player.waitForPlaybackToEnd().catch(() => undefined);
    this.set({ isPlaying: false });
  }

  stopPlaying(): void {
    this.speech?.client.interruptCurrentTask();
    this.set({ isPlaying: false });
  }

  private async startMicrophone(): Promise<void> {
    const recorder = this.recorder;
    const asr = this.asr;
    if (!recorder || !asr?.isTaskStarted || recorder.isRecordingActive()) return;
    try {
      await recorder.startRecording((chunk) => {
        if (asr.isTaskStarted) asr.sendAudio(chunk);
        this.set({ audioLevel: pcm16Level(chunk) });
      });
    } catch (error) {
      this.set({ isRecording: false, audioLevel: 0, currentRecognition: "" });
      this.fail(error, "Microphone failed");
    }
  }

  private stopMicrophone(): void {
    try {
      this.recorder?.stopRecording();
    } catch (error) {
      console.warn("Stopping the microphone failed", error);
    }
  }

  async startRecording(): Promise<void> {
    if (this.state.connectionStatus.asr !== "connected") {
      this.cancelReconnect();
      await this.initializeConnections();
      if (this.getState().connectionStatus.asr !== "connected") return;
    }
    const asr = this.asr;
    if (!asr) {
      this.fail(new Error("ASR is not initialized"));
      return;
    }
    try {
      if (this.state.isPlaying) this.stopPlaying();
      this.recordingStartedAt = Date.now();
      this.lastFinal = "";
      this.set({ isRecording: true, currentRecognition: "", pendingTranscript: "", audioLevel: 0 });
      if (asr.isTaskStarted) await this.startMicrophone();
      else asr.sendRunTaskCommand();
    } catch (error) {
      this.set({ isRecording: false });
      this.fail(error);
    }
  }

  stopRecording(): void {
    if (!this.state.isRecording) return;
    try {
      this.set({ isRecording: false, audioLevel: 0 });
      this.stopMicrophone();
      if (this.asr?.isTaskStarted) this.asr.finishTask();
    } catch (error) {
      this.fail(error);
    }
  }

  disconnect({ preserveSession = true, allowReconnect = false }: { preserveSession?: boolean; allowReconnect?: boolean } = {}): void {
    this.autoReconnect = allowReconnect;
    this.cancelReconnect();
    this.initializing = null;
    const asr = this.asr;
    const speech = this.speech;
    this.asr = null;
    this.speech = null;
    asr?.disconnect();
    speech?.client.disconnect({ stopAudio: false });
    this.stopMicrophone();
    speech?.player.stopAudio();
    const patch: Partial<MockInterviewState> = {
      connectionStatus: { asr: "disconnected", tts: "disconnected" },
      isRecording: false,
      isPlaying: false,
    };
    if (!preserveSession) {
      clearPersistedMockSession();
      Object.assign(patch, { session: null, messages: [], currentRecognition: "", pendingTranscript: "", hasRestoredSession: false });
    }
    this.set(patch);
  }

  reconnect(): Promise<void> {
    this.autoReconnect = true;
    this.reconnectAttempts = 0;
    this.disconnect({ preserveSession: true, allowReconnect: true });
    return this.initializeConnections();
  }
}
