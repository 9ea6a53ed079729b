/**
 * One start of the dialog at a time: each submission gets a fresh abort controller (the only
 * one kept), the in-flight flag is raised once the create request itself is sent, and a
 * reply that arrives after the dialog was left is dropped.
 */
import { withTranslationCapabilityCheck } from "@/features/translation";
import type { CreateInterviewBody } from "./startInterviewForm";

export interface CreatedRecordReply {
  record_id?: unknown;
}

export type CapabilityCheck = <T>(
  settings: CreateInterviewBody,
  action: () => Promise<T>,
  signal?: AbortSignal,
) => Promise<T>;

export interface InterviewStarterPorts {
  create: (body: CreateInterviewBody) => Promise<CreatedRecordReply>;
  check?: CapabilityCheck;
  onInFlightChange?: (inFlight: boolean) => void;
}

export type StartOutcome =
  | { kind: "created"; recordId: number }
  | { kind: "aborted" }
  | { kind: "failed"; error: unknown };

/** A reply without a usable record id is a failure with no message of its own. */
export class MissingRecordIdError extends Error {
  constructor() {
    super("");
    this.name = "MissingRecordIdError";
  }
}

function recordIdOf(reply: CreatedRecordReply | null | undefined): number | null {
  const id = reply?.record_id;
  return typeof id === "number" && Number.isInteger(id) && id > 0 ? id : null;
}

export class InterviewStarter {
  private controller: AbortController | null = null;
  private inFlightFlag = false;
  private readonly check: CapabilityCheck;

  constructor(private readonly ports: InterviewStarterPorts) {
    this.check = ports.check ?? withTranslationCapabilityCheck;
  }

  get inFlight(): boolean {
    return this.inFlightFlag;
  }

  async start(body: CreateInterviewBody): Promise<StartOutcome> {
    const controller = new AbortController();
    this.controller = controller;
    this.setInFlight(false);
    try {
      const reply = await this.check(
        body,
        () => {
          this.setInFlight(true);
          return this.ports.create(body);
        },
        controller.signal,
      );
      if (controller.signal.aborted) return { kind: "aborted" };
      const recordId = recordIdOf(reply);
      if (recordId === null) throw new MissingRecordIdError();
      return { kind: "created", recordId };
    } catch (error) {
      this.setInFlight(false);
      return controller.signal.aborted ? { kind: "aborted" } : { kind: "failed", error };
    }
  }

  /** Refused while the create request runs; otherwise stops a running probe and allows the close. */
  requestClose(): boolean {
    if (this.inFlightFlag) return false;
    this.controller?.abort();
    return true;
  }

  /** The dialog went away by another road (navigation, unmount). */
  dispose(): void {
    this.controller?.abort();
  }

  private setInFlight(inFlight: boolean): void {
    if (this.inFlightFlag === inFlight) return;
    this.inFlightFlag = inFlight;
    this.ports.onInFlightChange?.(inFlight);
  }
}
