/**
 * A stand-in for ElevenLabs realtime speech-to-text, for test builds of the front end: the same
 * path, query and JSON frames, recognition by the scripted voice detector. Test mode only.
 */
import { randomBytes } from "node:crypto";
import type { RawData, WebSocket } from "ws";
import type { SocketRegistry } from "../../http/ws.js";
import type { DirectSpeech } from "./direct.js";
import { ScriptedRecognizer } from "./recognizer.js";

export const FAKE_ELEVENLABS_PREFIX = "/__test/elevenlabs";
export const ELEVENLABS_REALTIME_PATH = "/v1/speech-to-text/realtime";

export interface FakeElevenLabsSession {
  recordId: string;
  query: Record<string, string | string[]>;
  previousText: string | null;
  bytesReceived: number;
  commits: number;
  transcripts: number;
}

function send(ws: WebSocket, frame: unknown): void {
  if (ws.readyState === ws.OPEN) ws.send(JSON.stringify(frame));
}

function refuse(ws: WebSocket, messageType: string, error: string): void {
  send(ws, { message_type: messageType, error });
  ws.close(1008, messageType);
}

/** The query as the provider sees it; `keyterms` may repeat. */
function readQuery(url: string | undefined): { token: string | null; query: Record<string, string | string[]> } {
  const params = new URL(url ?? "/", "http://provider.local").searchParams;
  const query: Record<string, string | string[]> = {};
  for (const key of new Set(params.keys())) {
    if (key === "token") continue;
    query[key] = key === "keyterms" ? params.getAll(key) : params.get(key)!;
  }
  return { token: params.get("token"), query };
}

export function registerFakeElevenLabs(
  sockets: SocketRegistry,
  deps: { direct: DirectSpeech; scriptFor: (recordId: string, languageCode: string) => () => string[] },
): FakeElevenLabsSession[] {
  const sessions: FakeElevenLabsSession[] = [];
  sockets.add({
    path: FAKE_ELEVENLABS_PREFIX + ELEVENLABS_REALTIME_PATH,
    // The provider knows nothing of this service's sign-in; the hand-over token is the credential.
    auth: "none",
    onConnection(ws, ctx) {
      const { token, query } = readQuery(ctx.req.url);
      if (query.model_id !== "scribe_v2_realtime" || query.audio_format !== "pcm_16000" || query.commit_strategy !== "vad") {
        return refuse(ws, "input_error", "Unsupported model, audio format or commit strategy");
      }
      const grant = deps.direct.redeem(token, "elevenlabs");
      if (!grant) return refuse(ws, "auth_error", "Invalid or expired token");
      if (grant.providerError) return refuse(ws, grant.providerError, "Scripted provider refusal");

      const session: FakeElevenLabsSession = {
        recordId: grant.recordId,
        query,
        previousText: null,
        bytesReceived: 0,
        commits: 0,
        transcripts: 0,
      };
      sessions.push(session);
      const silenceSecs = Number(query.vad_silence_threshold_secs);
      const recognizer = new ScriptedRecognizer(
        deps.scriptFor(grant.recordId, typeof query.language_code === "string" ? query.language_code : grant.languageCode),
        (sentence) => {
          if (sentence.sentence_end) session.transcripts += 1;
          send(ws, { message_type: sentence.sentence_end ? "committed_transcript" : "partial_transcript", text: sentence.text });
        },
        { maxSentenceSilenceMs: Number.isFinite(silenceSecs) ? Math.min(Math.max(silenceSecs * 1000, 200), 6000) : 1000 },
      );
      send(ws, {
        message_type: "session_started",
        session_id: randomBytes(8).toString("hex"),
        config: { sample_rate: 16000, audio_format: query.audio_format, language_code: query.language_code ?? null },
      });

      let firstChunk = true;
      ws.on("message", (data: RawData, isBinary: boolean) => {
        if (isBinary) return send(ws, { message_type: "input_error", error: "Audio goes in input_audio_chunk frames" });
        let frame: Record<string, unknown>;
        try {
          const parsed: unknown = JSON.parse(data.toString());
          if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) throw new Error("not an object");
          frame = parsed as Record<string, unknown>;
        } catch {
          return send(ws, { message_type: "input_error", error: "Invalid JSON" });
        }
        if (frame.message_type !== "input_audio_chunk" || typeof frame.audio_base_64 !== "string" || frame.sample_rate !== 16000) {
          return send(ws, { message_type: "input_error", error: "Expected an input_audio_chunk at 16000 Hz" });
        }
        if (firstChunk && typeof frame.previous_text === "string") session.previousText = frame.previous_text;
        firstChunk = false;
        const audio = Buffer.from(frame.audio_base_64, "base64");
        session.bytesReceived += audio.length;
        if (audio.length > 0) recognizer.push(audio);
        if (frame.commit === true) {
          session.commits += 1;
          const before = session.transcripts;
          recognizer.flush();
          // A commit is always answered, so the client knows everything before it is final.
          if (session.transcripts === before) send(ws, { message_type: "committed_transcript", text: "" });
        }
      });
    },
  });
  return sessions;
}
