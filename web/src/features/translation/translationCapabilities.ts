/**
 * Before a record with live translation is created, the service is asked whether it can
 * translate with this client's protocol; a refusal stops the start with a reason the form names.
 */
import { isAxiosError } from "axios";
import { getCopilotTranslationCapabilities } from "@/api/endpoints/copilot";
import { extractErrorMessage } from "@/api/errors";
import type { TranslationCapabilitiesReply } from "@/api/types";

export const TRANSLATION_PROTOCOL_VERSION = 2;
export const TRANSLATION_CAPABILITY_TIMEOUT_MS = 5_000;

export type TranslationCapabilityReason = "unsupported" | "conflict" | "unavailable" | "network";

export class TranslationCapabilityError extends Error {
  readonly reason: TranslationCapabilityReason;

  constructor(reason: TranslationCapabilityReason, message?: string) {
    super(message || `translation ${reason}`);
    this.name = "TranslationCapabilityError";
    this.reason = reason;
  }
}

export interface TranslationLanguages {
  question_translation_language?: string | null;
  answer_translation_language?: string | null;
}

const UNAVAILABLE_MESSAGE = /translation.*(unavailable|provider not configured|schema unavailable)/i;

function statusOf(error: unknown): number | undefined {
  return isAxiosError(error) ? error.response?.status : undefined;
}

/** Any failure of the probe, named by what the user can do about it. */
export function toTranslationCapabilityError(error: unknown): TranslationCapabilityError {
  if (error instanceof TranslationCapabilityError) return error;
  const status = statusOf(error);
  const message = extractErrorMessage(error) ?? "";
  let reason: TranslationCapabilityReason = "network";
  if (status === 404 || status === 405) reason = "unsupported";
  else if (status === 409 || message.toLowerCase().includes("settings changed")) reason = "conflict";
  else if (UNAVAILABLE_MESSAGE.test(message)) reason = "unavailable";
  return new TranslationCapabilityError(reason, message);
}

export async function checkTranslationCapabilities(signal?: AbortSignal): Promise<void> {
  try {
    const reply = await getCopilotTranslationCapabilities<TranslationCapabilitiesReply>({
      timeout: TRANSLATION_CAPABILITY_TIMEOUT_MS,
      signal,
    });
    if (reply?.protocol_version !== TRANSLATION_PROTOCOL_VERSION) {
      throw new TranslationCapabilityError("unsupported", reply?.message);
    }
    if (reply.available !== true) throw new TranslationCapabilityError("unavailable", reply.message);
  } catch (error) {
    throw toTranslationCapabilityError(error);
  }
}

function throwIfAborted(signal?: AbortSignal): void {
  if (signal?.aborted) throw signal.reason ?? new DOMException("The operation was aborted.", "AbortError");
}

export function wantsTranslation(settings: TranslationLanguages): boolean {
  return Boolean(settings.question_translation_language || settings.answer_translation_language);
}

/** Runs `action` once the service has confirmed translation, or at once when no language is set. */
export async function withTranslationCapabilityCheck<T>(
  settings: TranslationLanguages,
  action: () => Promise<T>,
  signal?: AbortSignal,
): Promise<T> {
  throwIfAborted(signal);
  if (wantsTranslation(settings)) {
    await checkTranslationCapabilities(signal);
    throwIfAborted(signal);
  }
  return action();
}
