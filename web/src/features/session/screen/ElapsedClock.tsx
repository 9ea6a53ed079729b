import { formatDuration } from "@/lib/formatDuration";
import { useElapsedSeconds } from "../sessionStats";

/**
 * The running clock of a live session. It ticks on its own: held by the page, every second would
 * render the whole page again (header, statistics, toolbar, outline).
 */
export function ElapsedClock({ startTime }: { startTime: number | undefined }) {
  return <>{formatDuration(useElapsedSeconds(startTime, true))}</>;
}
