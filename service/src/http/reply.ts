import type { ServerResponse } from "node:http";
import { ApiError, ErrorCode } from "./errors.js";

export type ReplyFields = Record<string, unknown>;

export function sendJson(res: ServerResponse, status: number, body: unknown): void {
  if (res.headersSent) {
    res.end();
    return;
  }
  const text = JSON.stringify(body);
  res.writeHead(status, {
    "Content-Type": "application/json; charset=utf-8",
    "Content-Length": Buffer.byteLength(text),
    "Cache-Control": "no-store",
  });
  res.end(text);
}

/** Success: the reply's own fields at the top level, beside code 0. */
export function sendOk(res: ServerResponse, fields: ReplyFields = {}): void {
  sendJson(res, 200, { code: 0, message: "success", ...fields });
}

export function sendError(res: ServerResponse, error: ApiError): void {
  sendJson(res, error.status, { code: error.code, message: error.message });
}

export function toApiError(error: unknown): ApiError {
  if (error instanceof ApiError) return error;
  return new ApiError(500, ErrorCode.System, "Internal server error");
}
