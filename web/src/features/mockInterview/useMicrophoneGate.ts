import { useCallback, useEffect, useState } from "react";

export type GateState = "checking" | "granted" | "blocked";

export function microphoneErrorKey(error: unknown): string {
  const name = error instanceof Error || (typeof error === "object" && error !== null) ? (error as { name?: string }).name : undefined;
  const base = "mockInterview.interview.microphoneGate.";
  if (name === "NotAllowedError" || name === "PermissionDeniedError") return `${base}permissionDenied`;
  if (name === "NotFoundError" || name === "DevicesNotFoundError") return `${base}deviceNotFound`;
  if (name === "NotReadableError" || name === "TrackStartError") return `${base}deviceBusy`;
  return `${base}unknownError`;
}

/** Asks for the microphone once, releases it at once, and reports whether the engine may start. */
export function useMicrophoneGate() {
  const [state, setState] = useState<GateState>("checking");
  const [reason, setReason] = useState<string | null>(null);
  const check = useCallback(async () => {
    setState("checking");
    setReason(null);
    try {
      if (!navigator.mediaDevices?.getUserMedia) throw new Error("no media devices");
      const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      stream.getTracks().forEach((track) => track.stop());
      setState("granted");
    } catch (error) {
      setReason(microphoneErrorKey(error));
      setState("blocked");
    }
  }, []);
  useEffect(() => {
    void check();
  }, [check]);
  return { state, reason, retry: check };
}
