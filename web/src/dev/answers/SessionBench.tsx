/**
 * The whole session screen of a live record for the render benchmark: header, statistics strip,
 * recording line, list, toolbar and outline, as a user sees them. The benchmark's answer goes
 * through the session's own answer entry (stream messages and the batch queue), so every part of
 * the screen that reacts to an answer batch is in the measurement.
 */
import { Suspense, useCallback, useEffect, useState } from "react";
import { InterviewSessionScreen, SessionProbeContext, type SessionProbe } from "@/features/session";
import { BENCH_ID, withBenchQuestion } from "./benchQuestion";

function attachBench(probe: SessionProbe) {
  probe.setMessages(withBenchQuestion);
  let shown = "";
  window.__answersBench = (content, streaming) => {
    // Text that does not continue what is shown replaces it, as a retried answer does.
    if (!content.startsWith(shown)) {
      probe.onAnswer(BENCH_ID, JSON.stringify({ type: "restart" }));
      shown = "";
    }
    const added = content.slice(shown.length);
    shown = content;
    probe.onAnswer(BENCH_ID, JSON.stringify({ type: "answer", content: added, is_end: !streaming }));
    probe.flushAnswers();
  };
}

export default function SessionBench({ recordId }: { recordId: string }) {
  const [probe, setProbe] = useState<SessionProbe | null>(null);
  const attach = useCallback((next: SessionProbe | null) => setProbe(next), []);
  useEffect(() => {
    if (!probe) return;
    attachBench(probe);
    return () => {
      delete window.__answersBench;
    };
  }, [probe]);
  return (
    <div data-testid="bench-view">
      <SessionProbeContext.Provider value={attach}>
        <Suspense fallback={null}>
          <InterviewSessionScreen recordId={recordId} />
        </Suspense>
      </SessionProbeContext.Provider>
    </div>
  );
}
