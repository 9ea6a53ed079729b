/**
 * The upload of one screenshot: a JPEG goes to the service, which keeps it and answers the address
 * it serves the picture at. That address is later shown in an <img> and handed back to the service,
 * so only an http(s) address counts as an answer.
 */
import { postCopilotScreenshot } from "@/api/endpoints";

export const SCREENSHOT_UPLOAD_TIMEOUT_MS = 45_000;
export const SCREENSHOT_FILE_NAME = "screenshot.jpg";
export const UPLOAD_NOT_CONFIRMED = "Screenshot upload could not be confirmed";

export function isHttpImageUrl(value: unknown): value is string {
  if (typeof value !== "string" || value.trim() === "") return false;
  try {
    const { protocol } = new URL(value);
    return protocol === "http:" || protocol === "https:";
  } catch {
    return false;
  }
}

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException("The upload was aborted", "AbortError");
}

export type ScreenshotPoster = (form: FormData, client: { signal?: AbortSignal; timeout: number }) => Promise<unknown>;

/** Resolves with the uploaded image's address; rejects with the abort reason once `signal` aborts. */
export async function uploadScreenshot(
  blob: Blob,
  signal?: AbortSignal,
  post: ScreenshotPoster = postCopilotScreenshot,
): Promise<string> {
  if (signal?.aborted) throw abortReason(signal);
  const form = new FormData();
  form.append("file", blob, SCREENSHOT_FILE_NAME);
  const reply = await post(form, { signal, timeout: SCREENSHOT_UPLOAD_TIMEOUT_MS });
  if (signal?.aborted) throw abortReason(signal);
  const url = (reply as { image_url?: unknown } | null | undefined)?.image_url;
  if (!isHttpImageUrl(url)) throw new Error(UPLOAD_NOT_CONFIRMED);
  return url;
}
