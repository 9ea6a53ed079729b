/**
 * The resume diagnosis: one POST read as server-sent events that ends only on `is_end`. The dialog is
 * locked while it runs, so a stream that goes quiet is failed after an idle time-out instead of
 * leaving the user stuck.
 */
import { fetchEventSource } from "@microsoft/fetch-event-source";
import { buildAuthHeaders } from "@/api/client";
import { getEndpointConfig } from "@/config/endpoints";
import { cleanTextList, buildCombinedExperience, type ResumeRecord } from "./resumeModel";

export const DIAGNOSIS_FAILED = "Diagnosis failed. Please try again.";
export const DIAGNOSIS_INVALID_RESPONSE = "The diagnosis service returned an invalid response.";
export const DIAGNOSIS_INTERRUPTED = "The diagnosis was interrupted. Please try again.";
export const DIAGNOSIS_TIMED_OUT = "The diagnosis stopped responding. Please try again.";
/** No event (a heartbeat counts) for this long fails the stream. */
export const DIAGNOSIS_IDLE_TIMEOUT_MS = 60_000;

export interface DiagnosisRequestBody {
  resume_info: {
    name: string;
    work_experience: string[];
    project_experience: string[];
    project: string[];
    education: ResumeRecord["education"];
    resume_id: number;
  };
  job_desc?: string;
}

export function buildDiagnosisBody(resume: ResumeRecord, jobDesc: string): DiagnosisRequestBody {
  const work = cleanTextList(resume.work_experience);
  const project = cleanTextList(resume.project_experience);
  const body: DiagnosisRequestBody = {
    resume_info: {
      name: resume.name,
      work_experience: work,
      project_experience: project,
      project: buildCombinedExperience(work, project),
      education: resume.education ?? [],
      resume_id: resume.id || 0,
    },
  };
  const trimmed = jobDesc.trim();
  if (trimmed !== "") body.job_desc = trimmed;
  return body;
}

class StreamFailure extends Error {}

export interface DiagnosisStreamOptions {
  body: DiagnosisRequestBody;
  signal?: AbortSignal;
  idleTimeoutMs?: number;
}

export async function streamResumeDiagnosis(
  url: string,
  { body, signal, idleTimeoutMs = DIAGNOSIS_IDLE_TIMEOUT_MS }: DiagnosisStreamOptions,
  onPiece: (text: string) => void,
): Promise<void> {
  const controller = new AbortController();
  const abortOuter = () => controller.abort();
  signal?.addEventListener("abort", abortOuter, { once: true });
  let failure: Error | null = null;
  let ended = false;
  let idle: ReturnType<typeof setTimeout> | undefined;
  const fail = (error: Error) => {
    failure ??= error;
    controller.abort();
  };
  const armIdle = () => {
    clearTimeout(idle);
    idle = setTimeout(() => fail(new Error(DIAGNOSIS_TIMED_OUT)), idleTimeoutMs);
  };
  armIdle();
  try {
    await fetchEventSource(url, {
      method: "POST",
      headers: { ...buildAuthHeaders(), "Content-Type": "application/json", Accept: "text/event-stream" },
      body: JSON.stringify(body),
      credentials: "include",
      signal: controller.signal,
      openWhenHidden: true,
      fetch: (input, init) => globalThis.fetch(input, init),
      async onopen(response) {
        armIdle();
        if (!response.ok) {
          let message = DIAGNOSIS_FAILED;
          try {
            const data = (await response.json()) as { message?: unknown };
            if (typeof data?.message === "string" && data.message) message = data.message;
          } catch {
            // keep the generic text
          }
          throw new StreamFailure(message);
        }
        if (!(response.headers.get("content-type") ?? "").startsWith("text/event-stream")) {
          throw new StreamFailure(DIAGNOSIS_INVALID_RESPONSE);
        }
      },
      onmessage(event) {
        armIdle();
        if (!event.data) return;
        let message: { type?: unknown; code?: unknown; message?: unknown; content?: unknown; is_end?: unknown };
        try {
          message = JSON.parse(event.data);
        } catch {
          throw new StreamFailure(DIAGNOSIS_INVALID_RESPONSE);
        }
        if (message.type === "error" || (typeof message.code === "number" && message.code !== 0)) {
          const text = [message.message, message.content].find((v) => typeof v === "string" && v !== "");
          throw new StreamFailure((text as string | undefined) ?? DIAGNOSIS_FAILED);
        }
        if (typeof message.content === "string" && message.content !== "") onPiece(message.content);
        if (message.is_end === true) {
          ended = true;
          controller.abort();
        }
      },
      onclose() {
        if (!ended) throw new StreamFailure(DIAGNOSIS_INTERRUPTED);
      },
      onerror(error) {
        throw error;
      },
    });
  } catch (error) {
    if (!ended && !failure) failure = error instanceof StreamFailure ? error : new Error(DIAGNOSIS_FAILED);
  } finally {
    clearTimeout(idle);
    signal?.removeEventListener("abort", abortOuter);
  }
  if (ended) return;
  if (failure) throw failure;
  // fetchEventSource resolves quietly when aborted from outside.
  throw new Error(signal?.aborted ? DIAGNOSIS_INTERRUPTED : DIAGNOSIS_FAILED);
}

export const diagnosisUrl = () => `${getEndpointConfig().API_BASE_URL}/resume/diagnose`;
