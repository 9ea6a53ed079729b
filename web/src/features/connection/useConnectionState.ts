import { useEffect, useRef, useSyncExternalStore } from "react";
import { connectionMonitor, type ConnectionStatus } from "./connectionMonitor";

export function useConnectionState(monitor = connectionMonitor): ConnectionStatus {
  return useSyncExternalStore(monitor.subscribe, monitor.getSnapshot);
}

/** Runs `listener` each time a lost connection comes back, for as long as the caller is mounted. */
export function useConnectionRestored(listener: () => void, monitor = connectionMonitor): void {
  const latest = useRef(listener);
  latest.current = listener;
  useEffect(() => {
    const off = monitor.onRestored(() => latest.current());
    return () => {
      off();
      // A page that leaves takes its outage with it.
      monitor.reset();
    };
  }, [monitor]);
}
