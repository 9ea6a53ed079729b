import type { IncomingMessage, ServerResponse } from "node:http";
import type { UserRow } from "../auth/users.js";
import type { ShortGrant } from "../auth/tokens.js";
import { readJsonBody } from "./body.js";
import { Fields } from "./fields.js";
import type { ReplyFields } from "./reply.js";

export type HttpMethod = "GET" | "POST" | "PUT" | "PATCH" | "DELETE";

/**
 * "user": a valid sign-in token in "jwt-token"; "userOrShort": that, or a short token in "Short-Token"
 * (a viewer page, which never holds the sign-in token); "none": open to anyone.
 */
export type AuthMode = "user" | "userOrShort" | "none";

export interface RequestContext {
  req: IncomingMessage;
  res: ServerResponse;
  url: URL;
  params: Record<string, string>;
  query: Fields;
  region: string;
  /** Present on routes with auth "user" and "userOrShort". */
  user: UserRow | null;
  /** On "userOrShort" routes reached with a short token: what that token allows. The route checks it. */
  grant: ShortGrant | null;
  /** The JSON body, read once on first use. */
  body(): Promise<Fields>;
}

export interface AuthedContext extends RequestContext {
  user: UserRow;
}

export interface SharedContext extends AuthedContext {
  /** Null when the caller signed in; the short token's record and part otherwise. */
  grant: ShortGrant | null;
}

/** Returning fields sends them as a success reply; returning nothing means the handler answered itself (streams). */
export type Handler<C extends RequestContext = RequestContext> = (ctx: C) => Promise<ReplyFields | void> | ReplyFields | void;

interface Route {
  method: HttpMethod;
  path: string;
  segments: string[];
  isStatic: boolean;
  auth: AuthMode;
  handler: Handler<any>;
}

export type RouteMatch =
  | { kind: "found"; route: Route; params: Record<string, string> }
  | { kind: "wrong-method" }
  | { kind: "none" };

function split(path: string): string[] {
  return path.split("/").filter((s) => s !== "");
}

export class Router {
  private readonly routes: Route[] = [];

  add(method: HttpMethod, path: string, auth: AuthMode, handler: Handler<any>): void {
    const segments = split(path);
    if (this.routes.some((r) => r.method === method && r.path === path)) {
      throw new Error(`route registered twice: ${method} ${path}`);
    }
    this.routes.push({ method, path, segments, isStatic: !segments.some((s) => s.startsWith(":")), auth, handler });
  }

  /** Signed-in routes: the handler always sees the user. */
  get(path: string, handler: Handler<AuthedContext>): void {
    this.add("GET", path, "user", handler);
  }
  post(path: string, handler: Handler<AuthedContext>): void {
    this.add("POST", path, "user", handler);
  }
  /** Signed-in routes a viewer page may also call with its short token; the handler checks the grant. */
  sharedGet(path: string, handler: Handler<SharedContext>): void {
    this.add("GET", path, "userOrShort", handler);
  }
  sharedPost(path: string, handler: Handler<SharedContext>): void {
    this.add("POST", path, "userOrShort", handler);
  }
  publicGet(path: string, handler: Handler): void {
    this.add("GET", path, "none", handler);
  }
  publicPost(path: string, handler: Handler): void {
    this.add("POST", path, "none", handler);
  }

  /** Static paths win over parameterised ones, so "/resume/diagnosis/history" never reads as an id. */
  match(method: string, pathname: string): RouteMatch {
    const parts = split(pathname);
    let pathMatched = false;
    for (const pass of [true, false]) {
      for (const route of this.routes) {
        if (route.isStatic !== pass || route.segments.length !== parts.length) continue;
        const params: Record<string, string> = {};
        let ok = true;
        for (let i = 0; i < parts.length; i++) {
          const seg = route.segments[i]!;
          if (seg.startsWith(":")) {
            let value: string;
            try {
              value = decodeURIComponent(parts[i]!);
            } catch {
              ok = false;
              break;
            }
            params[seg.slice(1)] = value;
          } else if (seg !== parts[i]) {
            ok = false;
            break;
          }
        }
        if (!ok) continue;
        if (route.method === method || (method === "HEAD" && route.method === "GET")) {
          return { kind: "found", route, params };
        }
        pathMatched = true;
      }
    }
    return pathMatched ? { kind: "wrong-method" } : { kind: "none" };
  }
}

export function makeContext(req: IncomingMessage, res: ServerResponse, url: URL, params: Record<string, string>): RequestContext {
  let body: Promise<Fields> | null = null;
  const region = req.headers["x-client-region"];
  return {
    req,
    res,
    url,
    params,
    query: Fields.fromQuery(url.searchParams),
    region: typeof region === "string" && region.trim() !== "" ? region.trim() : "US",
    user: null,
    grant: null,
    body() {
      body ??= readJsonBody(req).then((obj) => new Fields(obj));
      return body;
    },
  };
}
