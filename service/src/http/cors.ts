import type { IncomingMessage, ServerResponse } from "node:http";

const ALLOWED_HEADERS = "Content-Type, jwt-token, X-Client-Region, Short-Token";

export function isAllowedOrigin(allowedOrigins: string[], origin: string | undefined): boolean {
  return origin !== undefined && allowedOrigins.includes(origin);
}

/** Answers CORS for the configured origins only; other origins get no CORS headers at all. */
export function applyCors(allowedOrigins: string[], req: IncomingMessage, res: ServerResponse): void {
  res.setHeader("Vary", "Origin");
  const origin = req.headers.origin;
  if (!isAllowedOrigin(allowedOrigins, origin)) return;
  res.setHeader("Access-Control-Allow-Origin", origin!);
  res.setHeader("Access-Control-Allow-Credentials", "true");
  res.setHeader("Access-Control-Allow-Headers", ALLOWED_HEADERS);
  res.setHeader("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
  res.setHeader("Access-Control-Max-Age", "600");
}
