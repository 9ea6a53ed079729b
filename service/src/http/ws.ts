import type { IncomingMessage } from "node:http";
import { STATUS_CODES } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocketServer, type WebSocket } from "ws";
import type { TokenService } from "../auth/tokens.js";
import type { UserRow } from "../auth/users.js";
import type { Logger } from "../log.js";
import { ErrorCode } from "./errors.js";

/** "user": sign-in token in `token`; "short": a short token in `token`; "none": open. */
export type SocketAuth = "user" | "short" | "none";

export interface SocketContext {
  req: IncomingMessage;
  path: string;
  /** The query without `token`, so handlers cannot pass it on by accident. */
  query: URLSearchParams;
  region: string;
  user: UserRow | null;
}

export interface SocketRoute {
  path: string;
  auth: SocketAuth;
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
    const token = url.searchParams.get("token");
    let user: UserRow | null = null;
    if (route.auth !== "none") {
      user = (route.auth === "user" ? this.tokens.resolve(token) : this.tokens.resolveShort(token)) ?? null;
      if (!user) {
        this.log.info(`ws ${url.pathname} refused: token not accepted`);
        return reject(socket, 401, ErrorCode.NotLoggedIn, "Not logged in");
      }
    }
    const query = new URLSearchParams(url.searchParams);
    query.delete("token");
    const ctx: SocketContext = {
      req,
      path: url.pathname,
      query,
      region: query.get("client_region") || "US",
      user,
    };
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
