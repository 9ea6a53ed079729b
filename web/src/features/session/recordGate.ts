/**
 * Work that outlives a moment of the session (uploads, screenshot answers, event handlers) takes
 * the gate's signal and stops as soon as the record leaves "in progress".
 */
export interface RecordGate {
  readonly recordId: string;
  setActive(active: boolean): void;
  /** The current signal, or undefined while the gate is closed. */
  acquire(): AbortSignal | undefined;
}

export function createRecordGate(recordId: string): RecordGate {
  let controller: AbortController | null = null;
  return {
    recordId,
    setActive(active) {
      if (active) {
        if (controller && !controller.signal.aborted) return;
        controller = new AbortController();
        return;
      }
      controller?.abort();
      controller = null;
    },
    acquire: () => controller?.signal,
  };
}
