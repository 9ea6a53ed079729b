import type { WebSocket, RawData } from "ws";
import type { ServiceModule } from "../../services.js";
import { ScriptedRecognizer, type RecognizedSentence } from "./recognizer.js";
import { DirectSpeech, type DirectHandover } from "./direct.js";
import { registerFakeElevenLabs } from "./fakeElevenLabs.js";
import { applyHotwords } from "./hotwords.js";
import { hotwordsForRecord } from "../../domain/hotwords.js";
import { ownRecord } from "../../domain/records.js";
import { ErrorCode } from "../../http/errors.js";

/** What the next run-task meets, for tests of the client's failure handling. */
export type AsrFailureMode = "task-failed" | "close" | "no-task-started";
const FAILURE_MODES = ["task-failed", "close", "no-task-started"] as const;

const DEFAULT_SCRIPTS: Record<string, string[]> = {
  zh: ["请先做一个简单的自我介绍。", "你在上一个项目里负责哪些部分？", "遇到线上故障时你会怎么排查？"],
  en: [
    "Could you briefly introduce yourself?",
    "What was your role in your last project?",
    "How would you debug a production incident?",
  ],
};

interface AsrSession {
  ws: WebSocket;
  recordId: string;
  userId: number;
  taskId: string | null;
  finished: boolean;
  recognizer: ScriptedRecognizer | null;
  languageCode: string;
  /** Set once the task was handed to an outside provider; the socket is then a control channel. */
  direct: DirectHandover | null;
  keepalives: number;
  /** Commands other than keep-alives, and audio bytes, that arrived after the hand-over. */
  laterActions: string[];
  laterAudioBytes: number;
}

function send(ws: WebSocket, frame: unknown): void {
  if (ws.readyState === ws.OPEN) ws.send(JSON.stringify(frame));
}

function event(name: string, taskId: string | null, extra: Record<string, unknown> = {}, payload?: unknown) {
  return { header: { event: name, task_id: taskId ?? "", ...extra }, payload: payload ?? {} };
}

function resultFrame(taskId: string | null, sentence: RecognizedSentence | Record<string, unknown>) {
  return event("result-generated", taskId, {}, { output: { sentence } });
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The recognition socket. Audio is PCM16 at 16 kHz; results follow the task frames
 * (run-task → task-started → result-generated … → finish-task → task-finished).
 */
export const asrModule: ServiceModule = {
  name: "asr",
  register({ router, sockets, services }) {
    const sessions = new Set<AsrSession>();
    const transcripts = new Map<string, string[]>();
    const failures: { mode: AsrFailureMode; message: string; remaining: number }[] = [];
    const direct = new DirectSpeech(services.clock);

    const scriptFor = (recordId: string, languageCode: string) => () =>
      transcripts.get(recordId) ?? DEFAULT_SCRIPTS[languageCode.toLowerCase().startsWith("zh") ? "zh" : "en"]!;

    function takeFailure() {
      const next = failures[0];
      if (!next) return undefined;
      next.remaining -= 1;
      if (next.remaining <= 0) failures.shift();
      return next;
    }

    function fail(session: AsrSession, message: string): void {
      send(session.ws, event("task-failed", session.taskId, { error_message: message }));
      session.ws.close(1000, "task failed");
    }

    function onText(session: AsrSession, text: string): void {
      let frame: unknown;
      try {
        frame = JSON.parse(text);
      } catch {
        return fail(session, "Invalid frame");
      }
      const header = isObject(frame) && isObject(frame.header) ? frame.header : {};
      const payload = isObject(frame) && isObject(frame.payload) ? frame.payload : {};
      if (session.direct && header.action !== "keepalive") session.laterActions.push(String(header.action));
      switch (header.action) {
        case "run-task": {
          if (session.taskId !== null) return fail(session, "Task already running");
          const taskId = header.task_id;
          if (typeof taskId !== "string" || taskId === "" || taskId.length > 64) return fail(session, "task_id is required");
          session.taskId = taskId;
          const failure = services.config.testMode ? takeFailure() : undefined;
          if (failure?.mode === "task-failed") return fail(session, failure.message);
          if (failure?.mode === "close") {
            session.ws.close(1011, "scripted close");
            return;
          }
          if (failure?.mode === "no-task-started") return;
          const parameters = isObject(payload.parameters) ? payload.parameters : {};
          if (parameters.format !== undefined && parameters.format !== "pcm") return fail(session, "Only pcm audio is supported");
          if (parameters.sample_rate !== undefined && parameters.sample_rate !== 16000) return fail(session, "Only 16000 Hz audio is supported");
          const silence = Number(parameters.max_sentence_silence);
          const languageCode = typeof payload.language_code === "string" ? payload.language_code : "";
          session.languageCode = languageCode;
          // Only clients that speak the hand-over protocol are handed over.
          const script = services.config.testMode && parameters.direct_speech_protocol === 2 ? direct.takeScript(session.recordId) : undefined;
          if (script) {
            const { direct: grant, handover } = direct.handOver(script, {
              userId: session.userId,
              recordId: session.recordId,
              languageCode,
              azureRegion: parameters.azure_region,
            });
            session.direct = handover;
            send(session.ws, { ...event("direct-speech", taskId), direct: grant });
            return;
          }
          // The record's hot-word library, read once per task: a library edited mid-interview applies from the next task.
          const recordId = Number(session.recordId);
          const hotwords = Number.isSafeInteger(recordId) && recordId > 0 ? hotwordsForRecord(services.db, session.userId, recordId) : [];
          const lines = scriptFor(session.recordId, languageCode);
          session.recognizer = new ScriptedRecognizer(
            () => lines().map((line) => applyHotwords(line, hotwords)),
            (sentence) => send(session.ws, resultFrame(session.taskId, sentence)),
            { maxSentenceSilenceMs: Number.isFinite(silence) ? Math.min(Math.max(silence, 200), 6000) : 1000 },
          );
          send(session.ws, event("task-started", taskId, { audio_stream_mode: "continuous" }));
          return;
        }
        case "finish-task": {
          if (!session.recognizer || session.finished) return;
          session.finished = true;
          session.recognizer.flush();
          send(session.ws, event("task-finished", session.taskId));
          return;
        }
        case "keepalive":
          session.keepalives += 1;
          return;
        case "refresh-token": {
          if (!session.direct) return fail(session, "No direct speech session to refresh");
          if (session.direct.provider !== "azure") return fail(session, "Only Azure speech tokens are refreshed");
          const renewed = direct.refresh(session.direct, { userId: session.userId, recordId: session.recordId, languageCode: session.languageCode });
          send(session.ws, { ...event("speech-token-refreshed", session.taskId), direct: renewed });
          return;
        }
        default:
          return fail(session, "Unknown action");
      }
    }

    sockets.add({
      path: "/asr/stream",
      auth: "user",
      // A socket may run without a record (a practice interview); one that names a record must name the user's own.
      authorize(ctx) {
        const recordId = ctx.query.get("record_id") ?? "";
        if (recordId === "") return null;
        if (!/^[1-9]\d{0,15}$/.test(recordId)) return { status: 400, code: ErrorCode.InvalidParameter, message: "record_id must be an integer" };
        ownRecord(services.db, ctx.user!.id, Number(recordId));
        return null;
      },
      onConnection(ws, ctx) {
        const session: AsrSession = {
          ws,
          recordId: ctx.query.get("record_id") ?? "",
          userId: ctx.user!.id,
          taskId: null,
          finished: false,
          recognizer: null,
          languageCode: "",
          direct: null,
          keepalives: 0,
          laterActions: [],
          laterAudioBytes: 0,
        };
        sessions.add(session);
        ws.on("message", (data: RawData, isBinary: boolean) => {
          if (!isBinary) return onText(session, data.toString());
          const chunk = Array.isArray(data) ? Buffer.concat(data) : Buffer.from(data as ArrayBuffer);
          // After a hand-over the audio belongs with the provider; it is only counted here.
          if (session.direct) {
            session.laterAudioBytes += chunk.length;
            return;
          }
          // Audio before task-started or after finish-task is not part of the task.
          if (!session.recognizer || session.finished) return;
          session.recognizer.push(chunk);
        });
        ws.on("close", () => sessions.delete(session));
        ws.on("error", () => sessions.delete(session));
      },
    });

    if (!services.config.testMode) return;

    const providerSessions = registerFakeElevenLabs(sockets, { direct, scriptFor });

    router.publicPost("/__test/asr/transcript", async (ctx) => {
      const body = await ctx.body();
      const recordId = String(body.id("record_id"));
      const sentences = body.optionalStringList("sentences") ?? [];
      if (sentences.length === 0) transcripts.delete(recordId);
      else transcripts.set(recordId, sentences);
      return { record_id: Number(recordId), sentences: sentences.length };
    });

    router.publicPost("/__test/asr/failure", async (ctx) => {
      const body = await ctx.body();
      const mode = body.enumValue("mode", FAILURE_MODES);
      failures.push({
        mode,
        message: body.optionalString("message") ?? "Scripted recognition failure",
        remaining: body.optionalInt("times", { min: 1 }) ?? 1,
      });
      return { pending: failures.length };
    });

    router.publicPost("/__test/asr/emit", async (ctx) => {
      const body = await ctx.body();
      const recordId = body.has("record_id") ? String(body.id("record_id")) : null;
      const sentence: Record<string, unknown> = {
        text: body.optionalString("text") ?? "",
        sentence_end: body.optionalBool("sentence_end") ?? true,
        heartbeat: body.optionalBool("heartbeat") ?? false,
      };
      if (body.has("index")) sentence.index = body.int("index", { min: 0 });
      if (body.has("end_time")) sentence.end_time = body.int("end_time", { min: 0 });
      else if (body.raw("end_time") === null) sentence.end_time = null;
      if (body.has("begin_time")) sentence.begin_time = body.int("begin_time", { min: 0 });
      if (body.has("prefetch")) sentence.prefetch = body.optionalBool("prefetch");
      let delivered = 0;
      for (const session of sessions) {
        if (!session.recognizer || session.finished) continue;
        if (recordId !== null && session.recordId !== recordId) continue;
        send(session.ws, resultFrame(session.taskId, sentence));
        delivered += 1;
      }
      return { delivered };
    });

    router.publicGet("/__test/asr/sessions", () => ({
      sessions: [...sessions].map((s) => ({
        record_id: s.recordId,
        task_id: s.taskId,
        started: s.recognizer !== null,
        finished: s.finished,
        bytes_received: s.recognizer?.bytesReceived ?? 0,
        sentences: s.recognizer?.sentencesEmitted ?? 0,
        direct: s.direct?.provider ?? null,
        keepalives: s.keepalives,
        later_actions: s.laterActions,
        later_audio_bytes: s.laterAudioBytes,
      })),
    }));

    router.publicPost("/__test/asr/direct", async (ctx) => {
      const body = await ctx.body();
      const pending = direct.addScript({
        provider: body.optionalString("provider", { nonBlank: true, maxLength: 40 }) ?? "elevenlabs",
        recordId: body.has("record_id") ? String(body.id("record_id")) : null,
        remaining: body.optionalInt("times", { min: 1 }) ?? 1,
        context: body.optionalString("context"),
        keyterms: body.optionalStringList("keyterms"),
        region: body.optionalString("region", { nonBlank: true, maxLength: 40 }),
        expiresIn: body.optionalInt("expires_in"),
        phrases: body.optionalStringList("phrases"),
        providerError: body.optionalString("provider_error", { nonBlank: true, maxLength: 40 }),
      });
      return { pending };
    });

    router.publicGet("/__test/elevenlabs/sessions", () => ({
      sessions: providerSessions.map((s) => ({
        record_id: s.recordId,
        query: s.query,
        previous_text: s.previousText,
        bytes_received: s.bytesReceived,
        commits: s.commits,
        transcripts: s.transcripts,
      })),
    }));

    router.publicPost("/__test/asr/reset", () => {
      transcripts.clear();
      failures.length = 0;
      direct.reset();
      providerSessions.length = 0;
      return {};
    });
  },
};
