/**
 * What a failed request or connection means to the user. Browsers describe an unreachable service
 * in their own words and language ("Load failed", "Failed to fetch"), so those are recognised here
 * and replaced by the interface's own text; each kind of failure has one toast, updated in place.
 */
import i18next from "i18next";
import { isNetworkError, isTimeoutError, toUserErrorMessageOr } from "@/api/errors";
import { SPEECH_RECONNECT_EXHAUSTED_KEY, SPEECH_SERVICE_FAILED_KEY } from "@/features/speech";

/** "network": the service cannot be reached; "speech": the recognition socket cannot connect. */
export type FailureKind = "network" | "timeout" | "speech" | "other";

export interface RequestFailure {
  kind: FailureKind;
  /** In the interface language. */
  text: string;
}

// The engines' texts for a fetch that never reached the service (WebKit, Chromium, Firefox).
const FETCH_NETWORK_TEXTS = [
  /^load failed$/i,
  /^failed to fetch$/i,
  /networkerror when attempting to fetch resource/i,
  /^network ?error$/i,
  /^the network connection was lost\.?$/i,
  /^could not connect to the server\.?$/i,
  /^the internet connection appears to be offline\.?$/i,
];

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/** A fetch rejected by the browser itself, before any reply: a TypeError with the engine's text. */
export function isFetchNetworkFailure(error: unknown): boolean {
  if (!isObject(error) || error.name !== "TypeError" || typeof error.message !== "string") return false;
  const message = error.message.trim();
  return FETCH_NETWORK_TEXTS.some((text) => text.test(message));
}

const SPEECH_CONNECTION_KEYS = new Set([SPEECH_SERVICE_FAILED_KEY, SPEECH_RECONNECT_EXHAUSTED_KEY]);

export function failureKind(error: unknown): FailureKind {
  if (isFetchNetworkFailure(error) || isNetworkError(error)) return "network";
  if (isObject(error) && typeof error.i18nKey === "string" && SPEECH_CONNECTION_KEYS.has(error.i18nKey)) return "speech";
  if (isTimeoutError(error)) return "timeout";
  return "other";
}

export function describeFailure(error: unknown, fallback: string = i18next.t("error.unknown.reason")): RequestFailure {
  const kind = failureKind(error);
  switch (kind) {
    case "network":
      return { kind, text: i18next.t("error.network.reason") };
    case "timeout":
      return { kind, text: i18next.t("error.timeout.reason") };
    default:
      return { kind, text: toUserErrorMessageOr(error, fallback) };
  }
}

/** One toast per kind; failures of no known kind share a toast only when their texts match. */
export function failureToastId(failure: RequestFailure): string {
  return failure.kind === "other" ? `failure:${failure.text}` : `failure:${failure.kind}`;
}

/** Whether the failure says the service (or its recognition socket) is out of reach. */
export function isConnectionFailure(kind: FailureKind): boolean {
  return kind === "network" || kind === "speech";
}
