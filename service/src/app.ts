import type { IncomingMessage, ServerResponse } from "node:http";
import type { ServiceConfig } from "./config.js";

const ALLOWED_HEADERS = "Content-Type, jwt-token, X-Client-Region";

/** Answers CORS for the configured origins only; other origins get no CORS headers at all. */
export function applyCors(config: ServiceConfig, req: IncomingMessage, res: ServerResponse): void {
  const origin = req.headers.origin;
  if (!origin || !config.allowedOrigins.includes(origin)) return;
  res.setHeader("Access-Control-Allow-Origin", origin);
  res.setHeader("Access-Control-Allow-Credentials", "true");
  res.setHeader("Vary", "Origin");
  res.setHeader("Access-Control-Allow-Headers", ALLOWED_HEADERS);
  res.setHeader("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
}

export function sendJson(res: ServerResponse, status: number, body: unknown): void {
  const text = JSON.stringify(body);
  res.writeHead(status, { "Content-Type": "application/json; charset=utf-8" });
  res.end(text);
}

export function createApp(config: ServiceConfig) {
  return {
    handle(req: IncomingMessage, res: ServerResponse) {
      applyCors(config, req, res);
      if (req.method === "OPTIONS") {
        res.writeHead(204);
        res.end();
        return;
      }
      const url = new URL(req.url ?? "/", "http://service.local");
      if (req.method === "GET" && url.pathname === "/health") {
        sendJson(res, 200, { code: 0, message: "ok", status: "ok" });
        return;
      }
      sendJson(res, 404, { code: 1004, message: "Not found" });
    },
    close() {},
  };
}
