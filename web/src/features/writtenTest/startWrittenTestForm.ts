/**
 * The start-assessment form without React: its values and schema, the create request built from
 * them, what a reply must hold and the texts of a failure.
 */
import type { TFunction } from "i18next";
import { z } from "zod";
import { toUserErrorMessage } from "@/api/errors";
import { getInterviewRoute } from "@/features/interviewStart";
import { resolveTarget } from "@/router";

export const WRITTEN_TEST_RECORD_TYPE = 2;

export interface StartWrittenTestValues {
  company: string;
  position: string;
  style_prompt: string;
}

export interface CreateWrittenTestBody extends StartWrittenTestValues {
  interview_type: typeof WRITTEN_TEST_RECORD_TYPE;
}

/** The messages of the two required fields are their placeholders. */
export function createStartWrittenTestSchema(messages: { company: string; position: string }) {
  return z.object({
    company: z.string().min(1, messages.company),
    position: z.string().min(1, messages.position),
    style_prompt: z.string(),
  });
}

export const EMPTY_START_WRITTEN_TEST_VALUES: Readonly<StartWrittenTestValues> = Object.freeze({
  company: "",
  position: "",
  style_prompt: "",
});

export function buildCreateWrittenTestBody(values: StartWrittenTestValues): CreateWrittenTestBody {
  return {
    company: values.company,
    position: values.position,
    style_prompt: values.style_prompt ?? "",
    interview_type: WRITTEN_TEST_RECORD_TYPE,
  };
}

/** A reply without a usable record id cannot be opened: it counts as a failure without a message. */
export function createdRecordId(reply: unknown): number | null {
  const id = (reply as { record_id?: unknown } | null | undefined)?.record_id;
  return typeof id === "number" && Number.isInteger(id) && id > 0 ? id : null;
}

/** The session page of a new written test, marked as one so the shell treats it as such. */
export function writtenTestSessionTarget(recordId: number): ReturnType<typeof resolveTarget> {
  return resolveTarget(getInterviewRoute("writtenTest"), { slug: recordId });
}

/** The one toast of a failed create: the error's own message, else the generic text. */
export function createFailedText(error: unknown, t: TFunction): string {
  if (typeof error === "object" && error !== null) {
    const message = toUserErrorMessage(error) ?? (error instanceof Error ? error.message : "");
    if (message) return message;
  }
  return t("writtenTest.startModal.createFailed");
}
