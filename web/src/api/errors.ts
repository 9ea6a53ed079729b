/**
 * Turns any error a screen can meet (client errors with a service reply,
 * transport failures, the front end's own errors, plain values) into text a
 * user can read, in the interface language. None of these functions throws.
 */
import i18next, { type i18n as I18n } from "i18next";

export interface ErrorDescription {
  title: string;
  reason: string;
  suggestion: string;
  /** Present when a known service code was found. */
  code?: number;
}

const GENERIC_TRANSPORT_TEXTS = ["Request failed with status code", "Network Error", "timeout"];
const CJK = /[\u3400-\u9fff]/;
const FOUR_DIGITS = /^\d{4}$/;

let translator: I18n | null = null;

/** Points the resolvers at a translation instance; by default the shared i18next instance. */
export function setErrorTranslator(instance: I18n | null): void {
  translator = instance;
}

function i18n(): I18n {
  return translator ?? i18next;
}

function hasKey(key: string): boolean {
  const instance = i18n();
  return instance.exists(key) && instance.t(key) !== key;
}

function text(key: string): string {
  return i18n().t(key);
}

function isChineseInterface(): boolean {
  return String(i18n().language ?? "").toLowerCase().startsWith("zh");
}

function containsCjk(value: string): boolean {
  return CJK.test(value);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

function replyBody(error: unknown): Record<string, unknown> | null {
  if (!isObject(error) || !isObject(error.response)) return null;
  const data = error.response.data;
  return isObject(data) ? data : null;
}

function asCode(value: unknown): number | null {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (typeof value === "string" && FOUR_DIGITS.test(value)) return Number(value);
  return null;
}

export function extractErrorCode(error: unknown): number | null {
  try {
    const body = replyBody(error);
    if (body && body.code !== undefined && body.code !== null && body.code !== 0 && body.code !== "0") {
      const code = asCode(body.code);
      if (code !== null) return code;
    }
    if (!isObject(error)) return null;
    return asCode(error.code);
  } catch {
    return null;
  }
}

export function extractErrorMessage(error: unknown): string | null {
  try {
    const body = replyBody(error);
    if (body && typeof body.message === "string" && body.message !== "") return body.message;
    if (isObject(error) && typeof error.message === "string" && error.message !== "") return error.message;
    return null;
  } catch {
    return null;
  }
}

function codeReason(error: unknown): string | null {
  const code = extractErrorCode(error);
  if (code === null) return null;
  const key = `error.codes.${code}.reason`;
  return hasKey(key) ? text(key) : null;
}

function containsGenericTransportText(message: string): boolean {
  return GENERIC_TRANSPORT_TEXTS.some((generic) => message.includes(generic));
}

function translatedOwnError(error: unknown): string | null {
  if (!isObject(error) || typeof error.i18nKey !== "string" || !hasKey(error.i18nKey)) return null;
  const params = isObject(error.i18nParams) ? error.i18nParams : undefined;
  return i18n().t(error.i18nKey, params);
}

export function toUserErrorMessage(error: unknown): string | null {
  try {
    const own = translatedOwnError(error);
    if (own) return own;

    const message = extractErrorMessage(error);
    if (message === null) return codeReason(error);
    if (containsGenericTransportText(message)) return null;

    const chinese = isChineseInterface();
    const separator = message.indexOf(" - ");
    if (separator >= 0) {
      // The service puts the user-facing part of a message behind " - ".
      const userPart = message.slice(separator + 3).trim();
      if (userPart !== "" && (chinese || !containsCjk(userPart))) return userPart;
    }

    const trimmed = message.trim();
    // A Chinese service message already speaks the Chinese interface's language.
    if (!(chinese && containsCjk(trimmed))) {
      const reason = codeReason(error);
      if (reason) return reason;
    }
    if (trimmed === "" || (!chinese && containsCjk(trimmed))) return null;
    return trimmed;
  } catch {
    return null;
  }
}

export function toUserErrorMessageOr(error: unknown, fallback: string): string {
  const message = toUserErrorMessage(error);
  return message ? message : fallback;
}

function messageText(error: unknown): string {
  if (typeof error === "string") return error;
  if (isObject(error) && error.message !== undefined && error.message !== null) return String(error.message);
  return "";
}

export function isNetworkError(error: unknown): boolean {
  try {
    const code = isObject(error) ? error.code : undefined;
    if (code === "ECONNABORTED" || code === "ERR_NETWORK") return true;
    const message = messageText(error);
    return ["Network Error", "网络错误", "ERR_NETWORK"].some((needle) => message.includes(needle));
  } catch {
    return false;
  }
}

export function isTimeoutError(error: unknown): boolean {
  try {
    if (isObject(error)) {
      if (error.code === "ECONNABORTED") return true;
      if (isObject(error.response) && error.response.status === 408) return true;
    }
    const message = messageText(error);
    return message.includes("timeout") || message.includes("超时");
  } catch {
    return false;
  }
}

function describeGroup(group: "network" | "timeout" | "unknown"): ErrorDescription {
  return {
    title: text(`error.${group}.title`),
    reason: text(`error.${group}.reason`),
    suggestion: text(`error.${group}.suggestion`),
  };
}

export function describeError(error: unknown): ErrorDescription {
  try {
    // A client time-out carries ECONNABORTED and is deliberately reported as a network failure.
    if (isNetworkError(error)) return describeGroup("network");
    if (isTimeoutError(error)) return describeGroup("timeout");

    const code = extractErrorCode(error);
    if (code !== null && hasKey(`error.codes.${code}.title`)) {
      return {
        title: text(`error.codes.${code}.title`),
        reason: text(`error.codes.${code}.reason`),
        suggestion: text(`error.codes.${code}.suggestion`),
        code,
      };
    }

    const message = extractErrorMessage(error);
    if (message !== null && containsGenericTransportText(message)) return describeGroup("network");
    return describeGroup("unknown");
  } catch {
    return describeGroup("unknown");
  }
}

/** Numbers other screens test for. */
export const INSUFFICIENT_BALANCE_CODE = 1209;
