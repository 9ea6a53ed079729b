import { useEffect, useRef, useState } from "react";
import { Progress } from "./ui/progress";

export const SIMULATED_PROGRESS_TICK_MS = 100;

export interface SimulatedProgressProps {
  isActive: boolean;
  onComplete?: () => void;
  duration?: number;
}

function stageText(percent: number): string {
  if (percent >= 90) return "Almost done...";
  if (percent >= 60) return "Generating interview questions...";
  if (percent >= 30) return "Analyzing skill alignment...";
  return "Parsing resume content...";
}

export function formatRemaining(seconds: number): string {
  const minutes = Math.floor(seconds / 60);
  const rest = seconds % 60;
  return `${minutes}:${String(rest).padStart(2, "0")}`;
}

/** A stand-in progress display for long waits whose real progress is unknown. */
export function SimulatedProgress({ isActive, onComplete, duration = 90_000 }: SimulatedProgressProps) {
  const [percent, setPercent] = useState(0);
  const [remaining, setRemaining] = useState(Math.ceil(duration / 1000));
  const onCompleteRef = useRef(onComplete);
  onCompleteRef.current = onComplete;

  useEffect(() => {
    if (!isActive) {
      setPercent(0);
      setRemaining(Math.ceil(duration / 1000));
      return;
    }
    const startedAt = Date.now();
    const timer = setInterval(() => {
      const elapsed = Date.now() - startedAt;
      const next = Math.min(100, (elapsed / duration) * 100);
      setPercent(next);
      setRemaining(Math.max(0, Math.ceil((duration - elapsed) / 1000)));
      if (next >= 100) {
        clearInterval(timer);
        onCompleteRef.current?.();
      }
    }, SIMULATED_PROGRESS_TICK_MS);
    return () => clearInterval(timer);
  }, [isActive, duration]);

  if (!isActive) return null;

  return (
    <div className="w-full space-y-3" role="status">
      <div className="flex items-center justify-between gap-3 text-sm">
        <span className="font-medium">AI is analyzing your resume...</span>
        <span className="tabular-nums text-muted-foreground">Time remaining: {formatRemaining(remaining)}</span>
      </div>
      <Progress value={percent} className="h-1.5" />
      <p className="text-xs text-muted-foreground">{stageText(percent)}</p>
    </div>
  );
}
