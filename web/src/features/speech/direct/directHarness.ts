/** A speech socket on fake sockets, handed over to a provider, for the direct links' tests. */
import { FakeWebSocket } from "../fakeWebSocket";
import { SpeechSocket } from "../speechSocket";
import type { SpeechFrame } from "../speechFrames";
import { createDirectSpeechOpener, type DirectSpeechDeps } from "./index";

export const TEST_ELEVENLABS_BASE_URL = "wss://stt.example.test";
export const HANDOVER_TASK_ID = "task-7";

export function handOver(direct: Record<string, unknown>, deps: DirectSpeechDeps = {}) {
  const received: SpeechFrame[] = [];
  const socket = new SpeechSocket("ws://svc/asr/stream", {
    createSocket: (url) => new FakeWebSocket(url),
    openDirectLink: createDirectSpeechOpener({
      createSocket: (url) => new FakeWebSocket(url),
      elevenLabsBaseUrl: TEST_ELEVENLABS_BASE_URL,
      ...deps,
    }),
  });
  socket.onmessage = (event) => received.push(JSON.parse(event.data as string) as SpeechFrame);
  const service = FakeWebSocket.last();
  service.open();
  service.receive({ header: { event: "direct-speech", task_id: HANDOVER_TASK_ID }, direct });
  return {
    socket,
    service,
    received,
    /** The ElevenLabs socket, the one opened after the service socket. */
    provider(): FakeWebSocket {
      const provider = FakeWebSocket.created.find((created) => created !== service);
      if (!provider) throw new Error("no provider socket was opened");
      return provider;
    },
    events(): (string | undefined)[] {
      return received.map((frame) => frame.header?.event);
    },
    failures(): (string | undefined)[] {
      return received.filter((frame) => frame.header?.event === "task-failed").map((frame) => frame.header?.error_message);
    },
    sentences(): Record<string, unknown>[] {
      return received
        .filter((frame) => frame.header?.event === "result-generated")
        .map((frame) => (frame.payload as { output: { sentence: Record<string, unknown> } }).output.sentence);
    },
    /** Finish-task as the transcriber sends it. */
    finish(): void {
      socket.send(JSON.stringify({ header: { action: "finish-task", task_id: "t", streaming: "duplex" }, payload: { input: {} } }));
    },
  };
}
