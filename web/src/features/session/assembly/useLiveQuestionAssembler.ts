import { useEffect, useRef, useState } from "react";
import { LiveQuestionAssembler, type LiveQuestionAssemblerPorts } from "./liveQuestionAssembler";

/**
 * One assembler for the page's lifetime. The ports may be new objects on every render; the
 * assembler always calls the latest ones, so its callbacks never act on stale page state.
 */
export function useLiveQuestionAssembler(ports: LiveQuestionAssemblerPorts): LiveQuestionAssembler {
  const latest = useRef(ports);
  latest.current = ports;
  const [assembler] = useState(
    () =>
      new LiveQuestionAssembler({
        getState: () => latest.current.getState(),
        updateMessages: (update) => latest.current.updateMessages(update),
        onQuestionClosed: (question) => latest.current.onQuestionClosed?.(question),
        sendCandidateAnswer: (text) => latest.current.sendCandidateAnswer(text),
        reportPendingQuestion: (report) => latest.current.reportPendingQuestion?.(report),
        prefetch: {
          start: (messageId, text) => latest.current.prefetch?.start(messageId, text),
          consume: (messageId, text) => latest.current.prefetch?.consume(messageId, text) ?? false,
          clear: () => latest.current.prefetch?.clear(),
        },
        timers: ports.timers,
        now: () => (latest.current.now ?? Date.now)(),
        createId: ports.createId,
      }),
  );
  useEffect(() => () => assembler.dispose(), [assembler]);
  return assembler;
}
