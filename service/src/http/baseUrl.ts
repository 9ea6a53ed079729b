import type { IncomingMessage } from "node:http";
import type { ServiceConfig } from "../config.js";

const LOOPBACK_HOST = /^(127\.0\.0\.1|localhost)(:\d{1,5})?$/;

/**
 * The address of this service for links it hands out (sign-in pages, uploaded images). Only a loopback
 * Host header is trusted, so a forged header cannot point users at another site.
 */
export function serviceBaseUrl(req: IncomingMessage, config: ServiceConfig): string {
  if (config.publicBaseUrl) return config.publicBaseUrl;
  const host = req.headers.host ?? "";
  return LOOPBACK_HOST.test(host) ? `http://${host}` : `http://${config.host}:${config.port}`;
}
