import { useEffect, useRef, useSyncExternalStore } from "react";
import { toUserErrorMessage } from "@/api/errors";
import { AudioCapture } from "@/features/audio";
import { AudioCheckRunner } from "./audioCheck";
import { createTestSound } from "./testSound";

/** One check runner (and one test sound) for the component's life; both tests stop when it goes. */
export function useAudioCheck(onCaptureStarted: () => void) {
  const callbackRef = useRef(onCaptureStarted);
  callbackRef.current = onCaptureStarted;

  const ref = useRef<{ runner: AudioCheckRunner; release(): void } | null>(null);
  if (ref.current === null) {
    const sound = createTestSound();
    const runner = new AudioCheckRunner({
      createCapture: () => new AudioCapture(),
      sound,
      onCaptureStarted: () => callbackRef.current(),
      describeError: toUserErrorMessage,
    });
    ref.current = {
      runner,
      release: () => {
        runner.stopAll();
        sound.dispose();
      },
    };
  }
  const { runner, release } = ref.current;

  useEffect(() => release, [release]);

  const snapshot = useSyncExternalStore(runner.subscribe, runner.getSnapshot);
  return { runner, snapshot };
}
