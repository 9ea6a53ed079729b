/** One recognition task at a time over the speech socket, with the mock interview's task parameters. */
import { SpeechSocket, getAsrStreamUrl, type WebSocketLike } from "@/features/speech";
import { MOCK_CONNECT_TIMEOUT_MS } from "./mockTypes";

export interface MockAsrConfig {
  format: string;
  sample_rate: number;
  speechScene?: string;
  position?: string;
  language?: string;
  languageCode?: string;
}

export interface MockAsrResult {
  text: string;
  is_final: boolean;
  prefetch: boolean;
  confidence: number;
  start_time: number;
  end_time: number;
}

export class MockAsrError extends Error {
  constructor(
    message: string,
    readonly code?: string,
    readonly i18nKey?: string,
  ) {
    super(message);
    this.name = "MockAsrError";
  }
}

export interface MockAsrEvents {
  onOpen: () => void;
  onTaskStarted: () => void;
  onResult: (result: MockAsrResult) => void;
  onTaskFinished: () => void;
  onError: (error: MockAsrError) => void;
  onClose: () => void;
}

type SocketFactory = (url: string) => Pick<WebSocketLike, "readyState" | "send" | "close" | "onopen" | "onclose" | "onerror" | "onmessage">;

const OPEN = 1;
const CONNECTING = 0;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const num = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

export class MockAsrClient {
  private readonly url: string;
  private readonly config: MockAsrConfig;
  private readonly createSocket: SocketFactory;
  private socket: ReturnType<SocketFactory> | null = null;
  private handlers: Partial<MockAsrEvents> = {};
  private taskId = "";
  private taskStarted = false;

  constructor(url: string | null, config: Partial<MockAsrConfig> = {}, createSocket: SocketFactory = (u) => new SpeechSocket(u)) {
    this.config = { format: "pcm", sample_rate: 16000, ...config };
    this.url =
      url ??
      getAsrStreamUrl({
        position: config.position,
        speechScene: config.speechScene,
        language: config.language,
        languageCode: config.languageCode,
      });
    this.createSocket = createSocket;
  }

  static generateTaskId(): string {
    return `task-${Date.now()}-${Math.random().toString(36).slice(2, 11).padEnd(9, "0")}`;
  }

  on<E extends keyof MockAsrEvents>(event: E, callback: MockAsrEvents[E]): void {
    this.handlers[event] = callback as never;
  }

  get isConnected(): boolean {
    return this.socket?.readyState === OPEN;
  }

  get isTaskStarted(): boolean {
    return this.taskStarted;
  }

  get readyState(): number {
    return this.socket?.readyState ?? 3;
  }

  connect(): Promise<void> {
    return new Promise((resolve, reject) => {
      let settled = false;
      const socket = this.createSocket(this.url);
      this.socket = socket;
      const timer = setTimeout(() => {
        if (socket.readyState !== CONNECTING) return;
        settled = true;
        socket.close();
        reject(new MockAsrError("Connection timed out", undefined, "error.client.connectionTimeout"));
      }, MOCK_CONNECT_TIMEOUT_MS);
      socket.onopen = () => {
        clearTimeout(timer);
        settled = true;
        this.handlers.onOpen?.();
        resolve();
      };
      socket.onmessage = (event: MessageEvent) => void this.receive(event.data);
      socket.onerror = () => {
        const error = new MockAsrError(settled ? "WebSocket 连接错误" : "连接失败 - 可能是服务端未启动或地址不正确");
        if (!settled) {
          settled = true;
          clearTimeout(timer);
          reject(error);
        }
        this.handlers.onError?.(error);
      };
      socket.onclose = () => {
        clearTimeout(timer);
        this.taskStarted = false;
        if (!settled) {
          settled = true;
          reject(new MockAsrError("连接失败 - 可能是服务端未启动或地址不正确"));
        }
        if (this.socket === socket) this.socket = null;
        this.handlers.onClose?.();
      };
    });
  }

  private async receive(data: unknown): Promise<void> {
    let text: string;
    if (typeof data === "string") text = data;
    else if (typeof Blob !== "undefined" && data instanceof Blob) text = await data.text();
    else return; // binary audio frames carry nothing for us
    let message: unknown;
    try {
      message = JSON.parse(text);
    } catch (error) {
      console.warn("Dropping an unreadable recognition frame", error);
      return;
    }
    if (isRecord(message)) this.handle(message);
  }

  private handle(message: Record<string, unknown>): void {
    const header = isRecord(message.header) ? message.header : null;
    const name = header ? header.event : message.event;
    if (header || message.event !== undefined) {
      switch (name) {
        case "task-started":
          this.taskStarted = true;
          this.handlers.onTaskStarted?.();
          return;
        case "result-generated": {
          const payload = isRecord(message.payload) ? message.payload : {};
          const output = isRecord(payload.output) ? payload.output : {};
          const sentence = isRecord(output.sentence) ? output.sentence : null;
          if (!sentence || sentence.heartbeat === true) return;
          this.handlers.onResult?.({
            text: typeof sentence.text === "string" ? sentence.text : "",
            is_final: sentence.sentence_end === true || (sentence.end_time !== null && sentence.end_time !== undefined),
            prefetch: sentence.prefetch === true,
            confidence: num(sentence.confidence),
            start_time: num(sentence.begin_time),
            end_time: num(sentence.end_time),
          });
          return;
        }
        case "task-finished":
          this.taskStarted = false;
          this.handlers.onTaskFinished?.();
          return;
        case "task-failed": {
          this.taskStarted = false;
          const text = (header?.error_message ?? message.error_message ?? "ASR任务失败") as string;
          this.handlers.onError?.(new MockAsrError(String(text), header?.error_code === undefined ? undefined : String(header.error_code)));
          this.disconnect();
          return;
        }
        default:
          console.debug("recognition event", name);
          return;
      }
    }
    if (typeof message.error === "string") {
      this.handlers.onError?.(new MockAsrError(message.error));
      return;
    }
    if (typeof message.text === "string") {
      this.handlers.onResult?.({
        text: message.text,
        is_final: message.is_final === true,
        prefetch: false,
        confidence: num(message.confidence),
        start_time: num(message.start_time),
        end_time: num(message.end_time),
      });
    }
  }

  sendRunTaskCommand(): void {
    if (!this.isConnected) {
      console.warn("run-task needs an open recognition socket");
      return;
    }
    this.taskId = MockAsrClient.generateTaskId();
    const command = {
      header: { action: "run-task", task_id: this.taskId, streaming: "duplex" },
      payload: {
        task_group: "audio",
        task: "asr",
        function: "recognition",
        parameters: {
          format: this.config.format ?? "pcm",
          sample_rate: this.config.sample_rate ?? 16000,
          disfluency_removal_enabled: false,
          punctuation_prediction_enabled: true,
          semantic_punctuation_enabled: false,
          max_sentence_silence: 2000,
        },
        language_code: this.config.languageCode,
        input: {},
      },
    };
    try {
      this.socket!.send(JSON.stringify(command));
    } catch (error) {
      this.handlers.onError?.(new MockAsrError(`Failed to send command: ${String(error)}`));
    }
  }

  sendAudio(bytes: ArrayBuffer | ArrayBufferView): void {
    if (!this.isConnected || !this.taskStarted) {
      console.warn("Dropping audio: no recognition task is running");
      return;
    }
    try {
      this.socket!.send(bytes as ArrayBuffer);
    } catch (error) {
      this.handlers.onError?.(new MockAsrError(`Failed to send audio data: ${String(error)}`));
    }
  }

  finishTask(): void {
    if (!this.isConnected || !this.taskStarted) return;
    this.socket!.send(JSON.stringify({ header: { action: "finish-task", task_id: this.taskId, streaming: "duplex" }, payload: { input: {} } }));
  }

  disconnect(): void {
    if (this.taskStarted) {
      try {
        this.finishTask();
      } catch {
        /* the socket is going anyway */
      }
    }
    this.taskStarted = false;
    const socket = this.socket;
    this.socket = null;
    socket?.close();
  }
}
