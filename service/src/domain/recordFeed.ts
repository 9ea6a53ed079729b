/**
 * What happens in a running record, as it happens: the pieces of its answer, vision and translation
 * streams and its end. The families that produce them publish here; the sync channel passes them on
 * to the record's viewers. Publishing never waits and never fails the producer.
 */

/** One message for a record's viewers, already in the form they read. */
export interface FeedFrame {
  type: string;
  [field: string]: unknown;
}

export type FeedEvent =
  | { kind: "frame"; recordId: number; frame: FeedFrame }
  | { kind: "ended"; recordId: number; status: number };

type Listener = (event: FeedEvent) => void;

export class RecordFeed {
  private readonly listeners = new Set<Listener>();

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  publish(recordId: number, frame: FeedFrame): void {
    this.emit({ kind: "frame", recordId, frame });
  }

  /** The record left the running states for good (finished or deleted). */
  ended(recordId: number, status: number): void {
    this.emit({ kind: "ended", recordId, status });
  }

  private emit(event: FeedEvent): void {
    for (const listener of this.listeners) {
      try {
        listener(event);
      } catch (error) {
        console.error("record feed listener failed", error);
      }
    }
  }
}
