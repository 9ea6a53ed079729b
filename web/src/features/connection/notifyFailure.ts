import { toast } from "sonner";
import { connectionMonitor } from "./connectionMonitor";
import { describeFailure, failureToastId, type RequestFailure } from "./requestFailure";

/** Shows a failure as its kind's one toast and tells the connection monitor. */
export function notifyFailure(error: unknown, fallback?: string): RequestFailure {
  const failure = describeFailure(error, fallback);
  toast.error(failure.text, { id: failureToastId(failure) });
  connectionMonitor.reportFailure(failure.kind);
  return failure;
}
