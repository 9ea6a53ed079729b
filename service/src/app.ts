import type { IncomingMessage, ServerResponse } from "node:http";
import type { Duplex } from "node:stream";
import type { ServiceConfig } from "./config.js";
import { openDatabase } from "./db/index.js";
import { Clock } from "./clock.js";
import { RecordFeed } from "./domain/recordFeed.js";
import { TokenService } from "./auth/tokens.js";
import { createLogger } from "./log.js";
import { applyCors } from "./http/cors.js";
import { ApiError, ErrorCode, unauthenticated } from "./http/errors.js";
import { makeContext, Router } from "./http/router.js";
import { sendError, sendJson, sendOk, toApiError } from "./http/reply.js";
import { SocketRegistry } from "./http/ws.js";
import { FailureScript, type ServiceModule, type Services } from "./services.js";
import { defaultModules } from "./modules/index.js";

export { sendJson } from "./http/reply.js";

export interface App {
  handle(req: IncomingMessage, res: ServerResponse): void;
  upgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void;
  close(): void;
  services: Services;
}

export interface AppOptions {
  /** Replaces the module list (tests add probe families to exercise the shared helpers). */
  modules?: ServiceModule[];
}

export function createApp(config: ServiceConfig, options: AppOptions = {}): App {
  const log = createLogger(config.logRequests);
  const db = openDatabase(config.databasePath);
  const clock = new Clock();
  const tokens = new TokenService(db, clock, config.tokenPrefix, config.tokenTtlSeconds, config.shortTokenTtlSeconds);
  const services: Services = { config, db, clock, tokens, failures: new FailureScript(), log, feed: new RecordFeed() };
  const router = new Router();
  const sockets = new SocketRegistry(config.allowedOrigins, tokens, log);

  router.publicGet("/health", () => ({ status: "ok", test_mode: config.testMode }));
  for (const module of options.modules ?? defaultModules) {
    if (module.testModeOnly && !config.testMode) continue;
    module.register({ router, sockets, services });
  }

  async function dispatch(req: IncomingMessage, res: ServerResponse, url: URL): Promise<number> {
    const method = req.method ?? "GET";
    const match = router.match(method, url.pathname);
    if (match.kind === "none") throw new ApiError(404, ErrorCode.NotFound, "Not found");
    if (match.kind === "wrong-method") throw new ApiError(405, ErrorCode.InvalidParameter, "Method not allowed");
    const scripted = config.testMode ? services.failures.take(method, url.pathname) : undefined;
    if (scripted) throw scripted;

    const ctx = makeContext(req, res, url, match.params);
    const shortToken = req.headers["short-token"];
    if (match.route.auth === "userOrShort" && typeof shortToken === "string" && shortToken !== "") {
      // A viewer page's own token: it reaches only what the route lets that token's record show.
      const grant = tokens.resolveShortGrant(shortToken);
      if (!grant) throw unauthenticated("This link has expired");
      ctx.user = grant.user;
      ctx.grant = grant;
    } else if (match.route.auth !== "none") {
      const token = req.headers["jwt-token"];
      if (typeof token !== "string" || token === "") throw unauthenticated("Not logged in");
      const user = tokens.resolve(token);
      if (!user) throw unauthenticated("Sign-in has expired, please sign in again");
      ctx.user = user;
    }
    const reply = await match.route.handler(ctx);
    if (reply !== undefined) sendOk(res, reply);
    return res.statusCode;
  }

  return {
    services,
    handle(req, res) {
      const started = Date.now();
      const url = new URL(req.url ?? "/", "http://service.local");
      applyCors(config.allowedOrigins, req, res);
      if (req.method === "OPTIONS") {
        res.writeHead(204);
        res.end();
        return;
      }
      dispatch(req, res, url)
        .catch((error: unknown) => {
          const apiError = toApiError(error);
          if (apiError.status >= 500 && !(error instanceof ApiError)) log.error(`${req.method} ${url.pathname} failed`, error);
          sendError(res, apiError);
        })
        .finally(() => {
          // Path only: query strings may carry tokens.
          log.info(`${req.method} ${url.pathname} ${res.statusCode} ${Date.now() - started}ms`);
        });
    },
    upgrade(req, socket, head) {
      sockets.handleUpgrade(req, socket, head);
    },
    close() {
      sockets.close();
      if (db.open) db.close();
    },
  };
}
