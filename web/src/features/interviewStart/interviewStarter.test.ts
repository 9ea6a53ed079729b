import { describe, expect, it, vi } from "vitest";
import { TranslationCapabilityError } from "@/features/translation";
import { InterviewStarter, MissingRecordIdError, type CapabilityCheck } from "./interviewStarter";
import { buildCreateInterviewBody, defaultStartInterviewValues } from "./startInterviewForm";

const body = buildCreateInterviewBody({ ...defaultStartInterviewValues(), company: "Acme", position: "Chef" });

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A probe that waits for the test, honouring the abort signal as the real one does. */
function heldProbe() {
  const gate = deferred<void>();
  const check: CapabilityCheck = async (_settings, action, signal) => {
    await gate.promise;
    if (signal?.aborted) throw new DOMException("aborted", "AbortError");
    return action();
  };
  return { gate, check };
}

describe("InterviewStarter", () => {
  it("creates the record and reports its id, raising the in-flight flag only for the create request", async () => {
    const flags: boolean[] = [];
    const probe = heldProbe();
    const create = vi.fn(async () => ({ record_id: 41 }));
    const starter = new InterviewStarter({ create, check: probe.check, onInFlightChange: (flag) => flags.push(flag) });
    const outcome = starter.start(body);
    expect(starter.inFlight).toBe(false);
    probe.gate.resolve();
    await expect(outcome).resolves.toEqual({ kind: "created", recordId: 41 });
    expect(create).toHaveBeenCalledWith(body);
    expect(flags).toEqual([true]);
  });

  it("lets the dialog close during the probe, silently and without a record", async () => {
    const probe = heldProbe();
    const create = vi.fn(async () => ({ record_id: 41 }));
    const starter = new InterviewStarter({ create, check: probe.check });
    const outcome = starter.start(body);
    expect(starter.requestClose()).toBe(true);
    probe.gate.resolve();
    await expect(outcome).resolves.toEqual({ kind: "aborted" });
    expect(create).not.toHaveBeenCalled();
  });

  it("refuses to close while the create request runs, and allows it again after a failure", async () => {
    const reply = deferred<{ record_id: number }>();
    const starter = new InterviewStarter({ create: () => reply.promise, check: (_s, action) => action() });
    const outcome = starter.start(body);
    await Promise.resolve();
    expect(starter.inFlight).toBe(true);
    expect(starter.requestClose()).toBe(false);
    const failure = new Error("Company is required");
    reply.reject(failure);
    await expect(outcome).resolves.toEqual({ kind: "failed", error: failure });
    expect(starter.inFlight).toBe(false);
    expect(starter.requestClose()).toBe(true);
  });

  it("drops a reply that arrives after the dialog was left", async () => {
    const reply = deferred<{ record_id: number }>();
    const starter = new InterviewStarter({ create: () => reply.promise, check: (_s, action) => action() });
    const outcome = starter.start(body);
    await Promise.resolve();
    starter.dispose();
    reply.resolve({ record_id: 41 });
    await expect(outcome).resolves.toEqual({ kind: "aborted" });
  });

  it("keeps only the latest submission's controller", async () => {
    const first = heldProbe();
    const starter = new InterviewStarter({ create: async () => ({ record_id: 1 }), check: first.check });
    const stale = starter.start(body);
    const latest = starter.start(body);
    starter.requestClose();
    first.gate.resolve();
    // The first submission's controller was replaced, not aborted: only the latest is stopped.
    await expect(stale).resolves.toEqual({ kind: "created", recordId: 1 });
    await expect(latest).resolves.toEqual({ kind: "aborted" });
  });

  it.each([
    ["a probe refusal", new TranslationCapabilityError("unsupported")],
    ["a reply without a record id", null],
  ])("reports %s as a failure", async (_, refusal) => {
    const check: CapabilityCheck = async (_settings, action) => {
      if (refusal) throw refusal;
      return action();
    };
    const starter = new InterviewStarter({ create: async () => ({ record_id: "x" }), check });
    const outcome = await starter.start(body);
    expect(outcome.kind).toBe("failed");
    const error = outcome.kind === "failed" ? outcome.error : undefined;
    expect(error).toBeInstanceOf(refusal ? TranslationCapabilityError : MissingRecordIdError);
  });
});
