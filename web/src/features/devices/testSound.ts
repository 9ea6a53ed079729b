/**
 * The chime the audio check plays through an ordinary audio element: the page's own output,
 * which system-audio capture hears. Made by scripts/make-audio-check-sound.sh.
 *
 * The file is read once and played from memory: the desktop host's web engine refuses to stream
 * media straight from the program's own address scheme, while a blob plays everywhere.
 */
import audioCheckSoundUrl from "@/assets/sounds/audio-check.mp3";
import type { TestSoundPort } from "./audioCheck";

export interface TestSound extends TestSoundPort {
  dispose(): void;
}

async function loadAsBlobUrl(url: string): Promise<string> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Test sound unavailable (${response.status})`);
  return URL.createObjectURL(await response.blob());
}

export function createTestSound(url: string = audioCheckSoundUrl): TestSound {
  let element: HTMLAudioElement | null = null;
  let source: Promise<string> | null = null;
  let blobUrl: string | null = null;
  // Raised by every stop: a play still loading the file must not start after it.
  let generation = 0;
  const endedHandlers = new Set<() => void>();
  const onEnded = () => {
    for (const handler of [...endedHandlers]) handler();
  };

  const load = () => {
    source ??= loadAsBlobUrl(url).then(
      (loaded) => {
        if (blobUrl) URL.revokeObjectURL(blobUrl);
        return (blobUrl = loaded);
      },
      (error: unknown) => {
        console.warn("Loading the test sound failed; playing it from its address:", error);
        return url;
      },
    );
    return source;
  };

  return {
    async play() {
      const requested = generation;
      const src = await load();
      if (requested !== generation) return;
      if (!element) {
        element = new Audio(src);
        element.addEventListener("ended", onEnded);
      }
      element.currentTime = 0;
      await element.play();
    },
    stop() {
      generation++;
      if (!element) return;
      element.pause();
      element.currentTime = 0;
    },
    onEnded(handler) {
      endedHandlers.add(handler);
      return () => endedHandlers.delete(handler);
    },
    dispose() {
      generation++;
      if (element) {
        element.pause();
        element.removeEventListener("ended", onEnded);
        element.removeAttribute("src");
        element.load();
        element = null;
      }
      if (blobUrl) URL.revokeObjectURL(blobUrl);
      blobUrl = null;
      source = null;
    },
  };
}
