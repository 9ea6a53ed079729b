import type { WebSocket, RawData } from "ws";
import type { ServiceModule } from "../../services.js";
import { readSample, splitPieces } from "./sample.js";
import { DEFAULT_CHUNK_SIZE, DEFAULT_DELAY_MS, TTS_MODES, TtsScripts, type TtsScript } from "./script.js";

interface TtsTask {
  id: string;
  text: string;
  script: TtsScript;
  streamStarted: boolean;
  streamEnded: boolean;
  finishRequested: boolean;
  ended: boolean;
  pieces: number;
  bytes: number;
  timer: NodeJS.Timeout | null;
}

interface TtsConnection {
  ws: WebSocket;
  open: boolean;
  userId: number;
  task: TtsTask | null;
  tasks: TtsTask[];
}

const MAX_TASK_ID_LENGTH = 64;
/** A read-aloud answer is long, but not unbounded. */
const MAX_TEXT_LENGTH = 100_000;
/** Closed connections kept for the test-control listing. */
const KEPT_CONNECTIONS = 50;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function sendJson(ws: WebSocket, frame: unknown): void {
  if (ws.readyState === ws.OPEN) ws.send(JSON.stringify(frame));
}

function event(name: string, taskId: string, extra: Record<string, unknown> = {}) {
  return { header: { event: name, task_id: taskId, ...extra }, payload: {} };
}

/**
 * The speech synthesis socket: run-task → task-started, continue-task with text, finish-task →
 * MP3 pieces → task-finished. No voice runs here: every task speaks the same sample, which starts
 * streaming once the first text arrives. A test script can switch a task to the header-less base64
 * form ({audio} pieces, then {done}) or make it fail.
 */
export const ttsModule: ServiceModule = {
  name: "tts",
  register({ router, sockets, services }) {
    const connections = new Set<TtsConnection>();
    const scripts = new TtsScripts();

    function stopTimer(task: TtsTask): void {
      if (task.timer) clearTimeout(task.timer);
      task.timer = null;
    }

    function fail(conn: TtsConnection, message: string, errorCode: string | null = null): void {
      const taskId = conn.task?.id ?? "";
      if (conn.task) {
        stopTimer(conn.task);
        conn.task.ended = true;
        conn.task = null;
      }
      const extra: Record<string, unknown> = {};
      if (message) extra.error_message = message;
      if (errorCode) extra.error_code = errorCode;
      sendJson(conn.ws, event("task-failed", taskId, extra));
      conn.ws.close(1000, "task failed");
    }

    function end(conn: TtsConnection, task: TtsTask): void {
      stopTimer(task);
      task.ended = true;
      if (conn.task === task) conn.task = null;
      if (task.script.mode === "base64") sendJson(conn.ws, { done: true });
      else sendJson(conn.ws, event("task-finished", task.id));
    }

    function stream(conn: TtsConnection, task: TtsTask): void {
      task.streamStarted = true;
      const pieces = splitPieces(readSample(), task.script.chunkSize);
      const next = (index: number) => {
        task.timer = setTimeout(() => {
          task.timer = null;
          if (task.ended || conn.ws.readyState !== conn.ws.OPEN) return;
          if (task.script.failAfterPieces !== null && index >= task.script.failAfterPieces) {
            return fail(conn, task.script.message || "Speech synthesis failed midway", task.script.errorCode);
          }
          if (index >= pieces.length) {
            task.streamEnded = true;
            if (task.finishRequested) end(conn, task);
            return;
          }
          const piece = pieces[index]!;
          if (task.script.mode === "base64") sendJson(conn.ws, { audio: piece.toString("base64") });
          else conn.ws.send(piece, { binary: true });
          task.pieces += 1;
          task.bytes += piece.length;
          next(index + 1);
        }, task.script.delayMs);
      };
      next(0);
    }

    function onRunTask(conn: TtsConnection, header: Record<string, unknown>, payload: Record<string, unknown>): void {
      if (conn.task) return fail(conn, "Task already running");
      const taskId = header.task_id;
      if (typeof taskId !== "string" || taskId === "" || taskId.length > MAX_TASK_ID_LENGTH) {
        return fail(conn, "task_id is required");
      }
      const parameters = isObject(payload.parameters) ? payload.parameters : {};
      if (parameters.format !== undefined && parameters.format !== "mp3") return fail(conn, "Only mp3 audio is supported");
      const script = scripts.take();
      const task: TtsTask = {
        id: taskId,
        text: "",
        script,
        streamStarted: false,
        streamEnded: false,
        finishRequested: false,
        ended: false,
        pieces: 0,
        bytes: 0,
        timer: null,
      };
      conn.task = task;
      conn.tasks.push(task);
      switch (script.mode) {
        case "task-failed":
          return fail(conn, script.message, script.errorCode);
        case "error-frame":
          conn.task = null;
          task.ended = true;
          return sendJson(conn.ws, { error: script.message || "Scripted synthesis error" });
        case "close":
          task.ended = true;
          conn.task = null;
          conn.ws.close(1011, "scripted close");
          return;
        case "no-task-started":
          return;
        default:
          sendJson(conn.ws, event("task-started", taskId));
      }
    }

    function currentTask(conn: TtsConnection, header: Record<string, unknown>): TtsTask | null {
      const task = conn.task;
      if (!task || task.script.mode === "no-task-started") return null;
      return header.task_id === task.id ? task : null;
    }

    function onText(conn: TtsConnection, text: string): void {
      let frame: unknown;
      try {
        frame = JSON.parse(text);
      } catch {
        return fail(conn, "Invalid frame");
      }
      const header = isObject(frame) && isObject(frame.header) ? frame.header : {};
      const payload = isObject(frame) && isObject(frame.payload) ? frame.payload : {};
      switch (header.action) {
        case "run-task":
          return onRunTask(conn, header, payload);
        case "continue-task": {
          const task = currentTask(conn, header);
          if (!task) return fail(conn, "No task is running");
          if (task.finishRequested) return fail(conn, "Task is finishing");
          const input = isObject(payload.input) ? payload.input : {};
          if (typeof input.text !== "string") return fail(conn, "input.text is required");
          if (task.text.length + input.text.length > MAX_TEXT_LENGTH) return fail(conn, "Text is too long");
          task.text += input.text;
          if (!task.streamStarted && task.text.trim() !== "") stream(conn, task);
          return;
        }
        case "finish-task": {
          const task = currentTask(conn, header);
          if (!task) return fail(conn, "No task is running");
          if (task.finishRequested) return;
          task.finishRequested = true;
          // Nothing to say, or everything said already.
          if (!task.streamStarted || task.streamEnded) end(conn, task);
          return;
        }
        default:
          return fail(conn, "Unknown action");
      }
    }

    sockets.add({
      path: "/tts/stream",
      auth: "user",
      onConnection(ws, ctx) {
        const conn: TtsConnection = { ws, open: true, userId: ctx.user!.id, task: null, tasks: [] };
        connections.add(conn);
        ws.on("message", (data: RawData, isBinary: boolean) => {
          if (isBinary) return fail(conn, "Audio is not accepted here");
          onText(conn, data.toString());
        });
        const drop = () => {
          conn.open = false;
          conn.task = null;
          for (const task of conn.tasks) stopTimer(task);
          for (const old of connections) {
            if (connections.size <= KEPT_CONNECTIONS) break;
            if (!old.open) connections.delete(old);
          }
        };
        ws.on("close", drop);
        ws.on("error", drop);
      },
    });

    if (!services.config.testMode) return;

    router.publicPost("/__test/tts/script", async (ctx) => {
      const body = await ctx.body();
      const pending = scripts.add({
        mode: body.optionalEnum("mode", TTS_MODES) ?? "binary",
        message: body.optionalString("message", { maxLength: 500 }) ?? "",
        errorCode: body.optionalString("error_code", { maxLength: 100 }) ?? null,
        delayMs: body.optionalInt("delay_ms", { min: 0, max: 60_000 }) ?? DEFAULT_DELAY_MS,
        chunkSize: body.optionalInt("chunk_size", { min: 1, max: 1024 * 1024 }) ?? DEFAULT_CHUNK_SIZE,
        failAfterPieces: body.optionalInt("fail_after_pieces", { min: 0 }) ?? null,
        remaining: body.optionalInt("times", { min: 1 }) ?? 1,
      });
      return { pending };
    });

    router.publicPost("/__test/tts/reset", () => {
      scripts.clear();
      return {};
    });

    router.publicGet("/__test/tts/sessions", () => ({
      sessions: [...connections].map((conn) => ({
        user_id: conn.userId,
        open: conn.open,
        tasks: conn.tasks.map((task) => ({
          task_id: task.id,
          text: task.text,
          mode: task.script.mode,
          pieces: task.pieces,
          bytes: task.bytes,
          ended: task.ended,
        })),
      })),
      sample_bytes: readSample().length,
    }));
  },
};
