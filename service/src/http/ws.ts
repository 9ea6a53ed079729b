import type { IncomingMessage } from "node:http";
import { STATUS_CODES } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocketServer, type WebSocket } from "ws";
import type { ShortGrant, TokenService } from "../auth/tokens.js";
import type { UserRow } from "../auth/users.js";
import type { Logger } from "../log.js";
import { ApiError, ErrorCode } from "./errors.js";

/** "user": sign-in token in `token`; "short": a short token in `short_token` (or `token`); "none": open. */
export type SocketAuth = "user" | "short" | "none";

const TOKEN_PARAMS = ["token", "short_token"];

/** A refusal answered on the upgrade request itself, before any socket exists. */
export interface UpgradeRefusal {
  status: number;
  code: number;
  message: string;
}

export interface SocketContext {
  req: IncomingMessage;
  path: string;
  /** The query without its tokens, so handlers cannot pass them on by accident. */
  query: URLSearchParams;
  region: string;
  user: UserRow | null;
  /** What the short token allows, on "short" routes. */
  grant: ShortGrant | null;
}

export interface SocketRoute {
  path: string;
  auth: SocketAuth;
  /** Checks beyond the token (the record, the token's part); a refusal answers the upgrade with it. */
  authorize?(ctx: SocketContext): UpgradeRefusal | null;
  onConnection(ws: WebSocket, ctx: SocketContext): void;
}

function reject(socket: Duplex, status: number, code: number, message: string): void {
  const body = JSON.stringify({ code, message });
  socket.end(
    `HTTP/1.1 ${status} ${STATUS_CODES[status] ?? ""}\r\n` +
      "Connection: close\r\nContent-Type: application/json; charset=utf-8\r\n" +
      `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`,
  );
}

export class SocketRegistry {
  private readonly routes = new Map<string, SocketRoute>();
  private readonly wss = new WebSocketServer({ noServer: true, maxPayload: 4 * 1024 * 1024 });

  constructor(
    private readonly allowedOrigins: string[],
    private readonly tokens: TokenService,
    private readonly log: Logger,
  ) {}

  add(route: SocketRoute): void {
    if (this.routes.has(route.path)) throw new Error(`socket route registered twice: ${route.path}`);
    this.routes.set(route.path, route);
  }

  handleUpgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void {
    socket.on("error", () => socket.destroy());
    const url = new URL(req.url ?? "/", "http://service.local");
    const route = this.routes.get(url.pathname);
    if (!route) return reject(socket, 404, ErrorCode.NotFound, "Not found");
    // Browsers always send Origin on sockets; a foreign one is another site's page riding on the user's session.
    const origin = req.headers.origin;
    if (origin !== undefined && !this.allowedOrigins.includes(origin)) {
      this.log.info(`ws ${url.pathname} refused: origin not allowed`);
      return reject(socket, 403, ErrorCode.InvalidParameter, "Origin not allowed");
    }
    let user: UserRow | null = null;
    let grant: ShortGrant | null = null;
    if (route.auth === "user") {
      user = this.tokens.resolve(url.searchParams.get("token")) ?? null;
    } else if (route.auth === "short") {
      grant = this.tokens.resolveShortGrant(url.searchParams.get("short_token") ?? url.searchParams.get("token")) ?? null;
      user = grant?.user ?? null;
    }
    if (route.auth !== "none" && !user) {
      this.log.info(`ws ${url.pathname} refused: token not accepted`);
      return reject(socket, 401, ErrorCode.NotLoggedIn, "Not logged in");
    }
    const query = new URLSearchParams(url.searchParams);
    for (const name of TOKEN_PARAMS) query.delete(name);
    const ctx: SocketContext = {
      req,
      path: url.pathname,
      query,
      region: query.get("client_region") || "US",
      user,
      grant,
    };
    let refusal: UpgradeRefusal | null;
    try {
      refusal = route.authorize?.(ctx) ?? null;
    } catch (error) {
      if (error instanceof ApiError) {
        refusal = { status: error.status, code: error.code, message: error.message };
      } else {
        this.log.error(`ws ${url.pathname} authorization failed`, error);
        refusal = { status: 500, code: ErrorCode.System, message: "Internal server error" };
      }
    }
    if (refusal) {
      this.log.info(`ws ${url.pathname} refused: ${refusal.message}`);
      return reject(socket, refusal.status, refusal.code, refusal.message);
    }
    this.wss.handleUpgrade(req, socket, head, (ws) => {
      this.log.info(`ws ${url.pathname} open`);
      ws.on("close", (code) => this.log.info(`ws ${url.pathname} closed (${code})`));
      try {
        route.onConnection(ws, ctx);
      } catch (error) {
        this.log.error(`ws ${url.pathname} handler failed`, error);
        ws.close(1011, "internal error");
      }
    });
  }

  close(): void {
    for (const client of this.wss.clients) client.terminate();
    this.wss.close();
  }
}
