/**
 * The chime the audio check plays through an ordinary audio element: the page's own output,
 * which system-audio capture hears. Made by scripts/make-audio-check-sound.sh.
 */
import audioCheckSoundUrl from "@/assets/sounds/audio-check.mp3";
import type { TestSoundPort } from "./audioCheck";

export function createTestSound(url: string = audioCheckSoundUrl): TestSoundPort & { dispose(): void } {
  let element: HTMLAudioElement | null = null;
  const endedHandlers = new Set<() => void>();
  const onEnded = () => {
    for (const handler of [...endedHandlers]) handler();
  };
  const audio = () => {
    if (!element) {
      element = new Audio(url);
      element.preload = "auto";
      element.addEventListener("ended", onEnded);
    }
    return element;
  };
  return {
    async play() {
      const sound = audio();
      sound.currentTime = 0;
      await sound.play();
    },
    stop() {
      if (!element) return;
      element.pause();
      element.currentTime = 0;
    },
    onEnded(handler) {
      endedHandlers.add(handler);
      return () => endedHandlers.delete(handler);
    },
    dispose() {
      if (!element) return;
      element.pause();
      element.removeEventListener("ended", onEnded);
      element.removeAttribute("src");
      element.load();
      element = null;
    },
  };
}
