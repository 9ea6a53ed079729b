import i18next from "i18next";
import type { AnswerStreamMessage } from "./types";

/** One event of the answer stream, or null (logged) when it is not JSON. */
export function parseStreamMessage(data: string): AnswerStreamMessage | null {
  try {
    return JSON.parse(data) as AnswerStreamMessage;
  } catch (error) {
    console.error(i18next.t("interview.detail.parseSSEError"), error);
    return null;
  }
}

export const MODEL_REQUEST_FAILED = "The model request failed. Please try again.";
export const AI_SERVICE_NOT_CONFIGURED = "The AI service is not configured for this feature. Please contact support.";
export const INSUFFICIENT_CREDIT_CODE = 1209;

// Provider set-up failures leak internal names; users only need to know it is not their fault.
const PROVIDER_CONFIGURATION_ERROR = /azure[\s\S]*?(endpoint|deployment|configuration|api key)/i;

const CREDIT_PHRASES = [
  /\bno\s+(points|credits|time)\s+remaining\b/i,
  /\binsufficient\s+(balance|points|credits)\b/i,
  /\bnot\s+enough\s+(points|credits)\b/i,
  /\brecharge\b/i,
  /\bbalance\b/i,
];

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

function hasErrorCode(code: unknown): boolean {
  // "0" is the service's success code sent as text; it must not read as an error.
  return Boolean(code) && code !== "0";
}

/** The error text a stream message reports, or undefined when it reports none. */
export function getStreamErrorMessage(message: unknown): string | undefined {
  if (!isRecord(message)) return undefined;
  const msg = message as AnswerStreamMessage;
  let text: string | undefined;
  if (hasErrorCode(msg.code)) {
    text = typeof msg.message === "string" && msg.message !== "" ? msg.message : MODEL_REQUEST_FAILED;
  } else if (msg.type === "system" && msg.is_end === true) {
    text = typeof msg.content === "string" ? msg.content : undefined;
  }
  if (!text) return undefined;
  return PROVIDER_CONFIGURATION_ERROR.test(text) ? AI_SERVICE_NOT_CONFIGURED : text;
}

/** With a code only the code decides; without one, an English balance text does. */
export function isInsufficientCreditError(code?: number | null, text = ""): boolean {
  if (code !== undefined && code !== null) return code === INSUFFICIENT_CREDIT_CODE;
  return CREDIT_PHRASES.some((phrase) => phrase.test(text));
}

function asPositiveInteger(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isSafeInteger(value) && value > 0 ? value : undefined;
  if (typeof value === "string" && /^\d+$/.test(value)) return asPositiveInteger(Number(value));
  return undefined;
}

/** The service code carried by an error or a reply: its own, its reply body's, or its content's. */
export function getErrorCode(value: unknown): number | undefined {
  if (!isRecord(value)) return undefined;
  const response = isRecord(value.response) ? value.response : undefined;
  const data = response && isRecord(response.data) ? response.data : undefined;
  const content = isRecord(value.content) ? value.content : undefined;
  for (const candidate of [value.code, data?.code, content?.code]) {
    const code = asPositiveInteger(candidate);
    if (code !== undefined) return code;
  }
  return undefined;
}

export interface PendingQuestion {
  id: string;
  text: string;
  canAnswer: boolean;
  [key: string]: unknown;
}

/** Reads a pending-question report; anything without a text id, a text and a boolean answerability is refused. */
export function parsePendingQuestion(value: unknown): PendingQuestion | undefined {
  if (!isRecord(value)) return undefined;
  if (typeof value.id !== "string" || typeof value.text !== "string" || typeof value.canAnswer !== "boolean") return undefined;
  return value as PendingQuestion;
}
