/** The desktop's calls of the sync channel through the shared service client. */
import { apiRequest } from "@/api/client";

export type ScrollAction = "up" | "down";

export interface SyncCommandBody {
  record_id: number;
  target?: "host";
  command: "answer_now" | "screenshot" | "scroll";
  action: string;
  payload?: Record<string, unknown>;
}

export interface SyncCommandReply {
  code?: number;
  message?: string;
  /** The socket of the side the command is for is there. */
  connected?: boolean;
  [field: string]: unknown;
}

// POST /copilot/sync_command
export async function sendSyncCommand(body: SyncCommandBody): Promise<SyncCommandReply> {
  return (await apiRequest<SyncCommandReply>({ method: "POST", url: "/copilot/sync_command", data: body })).data;
}

export const SYNC_TOKEN_FAILED = "Unable to get the desktop sync control token";

class SyncTokenError extends Error {
  readonly i18nKey = "error.client.syncTokenFailed";
  constructor() {
    super(SYNC_TOKEN_FAILED);
    this.name = "SyncTokenError";
  }
}

/** What a fetch of the short-token query reports. */
export interface ShortTokenQueryResult {
  status?: string;
  data?: unknown;
  error?: unknown;
}

/** The token of a short-token query's result; the query's own error when it failed with one. */
export function getSyncShortToken(result: ShortTokenQueryResult): string {
  if (result.status === "error" || result.error) {
    if (result.error instanceof Error) throw result.error;
    throw new SyncTokenError();
  }
  const token = (result.data as { short_token?: unknown } | undefined)?.short_token;
  if (typeof token !== "string" || token === "") throw new SyncTokenError();
  return token;
}
