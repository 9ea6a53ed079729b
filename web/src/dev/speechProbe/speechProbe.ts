/**
 * Wires the real capture class to the real recognition client with nothing else
 * around them, for browser and desktop end-to-end tests. Results are kept on
 * `window.__speechProbe` and listed in the page.
 */
import { AudioCapture, waitForCaptureStart, type CaptureMode, type CaptureStartOptions } from "@/features/audio";
import { SpeechTranscriber } from "@/features/speech";
import { restoreSecureSession } from "@/auth/tokenStore";

export interface ProbeEvent {
  type: string;
  id?: string;
  content?: string;
  message?: string;
  bytes?: number;
}

export interface SpeechProbe {
  events: ProbeEvent[];
  audioBytes: number;
  start(mode: CaptureMode, options?: CaptureStartOptions & { recordId?: number; languageCode?: string }): Promise<void>;
  finish(): Promise<void>;
}

declare global {
  interface Window {
    __speechProbe?: SpeechProbe;
  }
}

function show(event: ProbeEvent): void {
  const list = document.getElementById("events");
  if (!list) return;
  const item = document.createElement("li");
  item.dataset.type = event.type;
  item.textContent = `${event.type} ${event.content ?? event.message ?? ""}`;
  list.appendChild(item);
}

export function installSpeechProbe(): SpeechProbe {
  const capture = new AudioCapture();
  let transcriber: SpeechTranscriber | null = null;
  const probe: SpeechProbe = {
    events: [],
    audioBytes: 0,
    async start(mode, options = {}) {
      // Inside the host the sign-in token lives in the keychain, read once like the app does at start-up.
      await restoreSecureSession().catch((error: unknown) => console.warn("Session restore failed:", error));
      transcriber?.destroy();
      transcriber = new SpeechTranscriber({
        languageCode: options.languageCode ?? "en-US",
        languageName: "英文",
        recordId: options.recordId,
      });
      const record = (event: ProbeEvent) => {
        probe.events.push(event);
        show(event);
      };
      transcriber.emitter.on("onSentence", (s) => record({ type: "partial", id: s.id, content: s.content }));
      transcriber.emitter.on("onSentenceEnd", (s) => record({ type: "final", id: s.id, content: s.content }));
      transcriber.emitter.on("onError", (e) => record({ type: "error", message: e instanceof Error ? e.message : String(e) }));
      transcriber.emitter.on("onStop", () => record({ type: "stop" }));
      const current = transcriber;
      capture.emitter.all.clear();
      capture.emitter.on("data", (chunk) => {
        probe.audioBytes += chunk.length;
        current.sendAudio(chunk);
      });
      current.preconnect();
      await waitForCaptureStart(
        capture.emitter,
        () => capture.start(mode, options),
        () => capture.stop(),
      );
    },
    async finish() {
      await capture.stop();
      await transcriber?.finishSession();
    },
  };
  window.__speechProbe = probe;
  return probe;
}

installSpeechProbe();
