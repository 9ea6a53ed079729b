import { apiRequest } from "@/api/client";

export const FAST_RESPONSE_PROTOCOL_VERSION = 3;
const CAPABILITY_TIMEOUT_MS = 5000;
const SETTING_TIMEOUT_MS = 10000;
export const FAST_RESPONSE_NOT_CONFIRMED = "Fast mode settings were not confirmed";

/** The service cannot give fast answers now (or speaks another protocol). */
export class FastResponseUnavailableError extends Error {
  constructor(message = "Fast response is unavailable") {
    super(message);
    this.name = "FastResponseUnavailableError";
  }
}

/** Only switching on needs the service's word that fast answers work; switching off always may. */
export async function checkFastResponseCapabilities(enabling: boolean, signal?: AbortSignal): Promise<void> {
  if (!enabling) return;
  let body: { protocol_version?: unknown; available?: unknown } | undefined;
  try {
    const reply = await apiRequest<typeof body>({
      url: "/copilot/fast_response_capabilities",
      method: "GET",
      timeout: CAPABILITY_TIMEOUT_MS,
      signal,
    });
    body = reply.data;
  } catch {
    throw new FastResponseUnavailableError();
  }
  if (body?.protocol_version !== FAST_RESPONSE_PROTOCOL_VERSION || body?.available !== true) {
    throw new FastResponseUnavailableError();
  }
}

export interface FastResponseReply {
  code?: number;
  message?: string;
  fast_response?: boolean;
  status?: number;
  [field: string]: unknown;
}

export async function updateFastResponseSetting(recordId: string | number, wanted: boolean, signal?: AbortSignal): Promise<FastResponseReply> {
  await checkFastResponseCapabilities(wanted, signal);
  const reply = await apiRequest<FastResponseReply>({
    url: "/copilot/fast_response_settings",
    method: "POST",
    data: { record_id: Number(recordId), fast_response: wanted },
    timeout: SETTING_TIMEOUT_MS,
    signal,
  });
  const body = reply.data ?? {};
  if ((typeof body.code === "number" && body.code !== 0) || body.fast_response !== wanted) {
    throw new Error(typeof body.message === "string" && body.message !== "" ? body.message : FAST_RESPONSE_NOT_CONFIRMED);
  }
  return body;
}

/**
 * The cached record with the service's reply folded into its info: every field of the reply, so the
 * status and message the service reports travel with the setting rather than only the flag.
 */
export function applyFastResponseReply<T extends { info?: Record<string, unknown> | null }>(detail: T, reply: FastResponseReply): T {
  return { ...detail, info: { ...(detail.info ?? {}), ...reply } };
}
