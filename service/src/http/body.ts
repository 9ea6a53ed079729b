import type { IncomingMessage } from "node:http";
import { ApiError, ErrorCode, badRequest } from "./errors.js";

export const DEFAULT_BODY_LIMIT = 1024 * 1024;

export async function readRawBody(req: IncomingMessage, limit = DEFAULT_BODY_LIMIT): Promise<Buffer> {
  const declared = Number(req.headers["content-length"]);
  if (Number.isFinite(declared) && declared > limit) {
    req.resume();
    throw new ApiError(413, ErrorCode.InvalidParameter, "Request body is too large");
  }
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req) {
    const buf = chunk as Buffer;
    size += buf.length;
    if (size > limit) {
      req.resume();
      throw new ApiError(413, ErrorCode.InvalidParameter, "Request body is too large");
    }
    chunks.push(buf);
  }
  return Buffer.concat(chunks);
}

/**
 * Reads a JSON object body. Some callers post JSON as text/plain or with no content type at all
 * (plain fetch with a string body), so everything except form encodings is parsed as JSON.
 */
export async function readJsonBody(req: IncomingMessage, limit = DEFAULT_BODY_LIMIT): Promise<Record<string, unknown>> {
  const type = (req.headers["content-type"] ?? "").split(";")[0]!.trim().toLowerCase();
  if (type === "multipart/form-data" || type === "application/x-www-form-urlencoded") {
    throw badRequest("Expected a JSON body");
  }
  const raw = await readRawBody(req, limit);
  const text = raw.toString("utf8").trim();
  if (text === "") return {};
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new ApiError(400, ErrorCode.Parse, "Request body is not valid JSON");
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    throw badRequest("Request body must be a JSON object");
  }
  return value as Record<string, unknown>;
}
