import { useCallback, useEffect, useRef, useState } from "react";
import { AudioCapture, type CaptureMode, type CaptureStartOptions } from "./audioCapture";
import { waitForCaptureStart } from "./waitForCaptureStart";

export interface AudioRecorderCallbacks {
  onData?: (chunk: Int8Array) => void;
  onError?: (error: unknown) => void;
  onStart?: () => void;
  onStop?: () => void;
}

export interface AudioRecorder {
  isRecording: boolean;
  startRecord(mode?: CaptureMode, options?: CaptureStartOptions): void;
  startRecordAndWait(mode?: CaptureMode, options?: CaptureStartOptions, signal?: AbortSignal): Promise<void>;
  stop(): Promise<void>;
  flush(): void;
}

/** One capture for the component's life; stopped when the component goes away. */
export function useAudioRecorder(callbacks: AudioRecorderCallbacks = {}): AudioRecorder {
  const captureRef = useRef<AudioCapture | null>(null);
  if (captureRef.current === null) captureRef.current = new AudioCapture();
  const capture = captureRef.current;

  // Read at event time, so changed callbacks apply without resubscribing.
  const callbacksRef = useRef(callbacks);
  callbacksRef.current = callbacks;

  const [isRecording, setIsRecording] = useState(false);

  useEffect(() => {
    const onData = (chunk: Int8Array) => callbacksRef.current.onData?.(chunk);
    const onStart = () => {
      setIsRecording(true);
      callbacksRef.current.onStart?.();
    };
    const onStop = () => {
      setIsRecording(false);
      callbacksRef.current.onStop?.();
    };
    const onError = (error: unknown) => {
      setIsRecording(false);
      callbacksRef.current.onError?.(error);
    };
    const { emitter } = capture;
    emitter.on("data", onData);
    emitter.on("start", onStart);
    emitter.on("stop", onStop);
    emitter.on("error", onError);
    return () => {
      emitter.off("data", onData);
      emitter.off("start", onStart);
      emitter.off("stop", onStop);
      emitter.off("error", onError);
      void capture.stop();
    };
  }, [capture]);

  const startRecord = useCallback(
    (mode?: CaptureMode, options?: CaptureStartOptions) => capture.start(mode, options),
    [capture],
  );

  const startRecordAndWait = useCallback(
    async (mode?: CaptureMode, options?: CaptureStartOptions, signal?: AbortSignal) => {
      await capture.stop();
      await waitForCaptureStart(
        capture.emitter,
        () => capture.start(mode, options),
        () => capture.stop(),
        signal,
      );
    },
    [capture],
  );

  const stop = useCallback(() => capture.stop(), [capture]);
  const flush = useCallback(() => capture.flush(), [capture]);

  return { isRecording, startRecord, startRecordAndWait, stop, flush };
}
