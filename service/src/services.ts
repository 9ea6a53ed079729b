import type { ServiceConfig } from "./config.js";
import type { Db } from "./db/index.js";
import type { Clock } from "./clock.js";
import type { TokenService } from "./auth/tokens.js";
import type { Logger } from "./log.js";
import type { RecordFeed } from "./domain/recordFeed.js";
import type { Router } from "./http/router.js";
import type { SocketRegistry } from "./http/ws.js";
import { ApiError } from "./http/errors.js";

export interface ScriptedFailure {
  method: string | null;
  path: string;
  status: number;
  code: number;
  message: string;
  remaining: number;
}

/** Test-mode failures: the next N requests to a path answer the given error instead of running. */
export class FailureScript {
  private readonly entries: ScriptedFailure[] = [];

  add(entry: ScriptedFailure): void {
    this.entries.push(entry);
  }

  take(method: string, path: string): ApiError | undefined {
    const index = this.entries.findIndex((e) => e.path === path && (e.method === null || e.method === method));
    if (index < 0) return undefined;
    const entry = this.entries[index]!;
    entry.remaining -= 1;
    if (entry.remaining <= 0) this.entries.splice(index, 1);
    return new ApiError(entry.status, entry.code, entry.message);
  }

  clear(): void {
    this.entries.length = 0;
  }

  get size(): number {
    return this.entries.length;
  }
}

export interface Services {
  config: ServiceConfig;
  db: Db;
  clock: Clock;
  tokens: TokenService;
  failures: FailureScript;
  log: Logger;
  /** Live events of running records, for the sync channel's viewers. */
  feed: RecordFeed;
}

export interface ModuleContext {
  router: Router;
  sockets: SocketRegistry;
  services: Services;
}

/** One endpoint family; registers its HTTP routes and sockets. */
export interface ServiceModule {
  name: string;
  /** Registered only when the service runs in test mode. */
  testModeOnly?: boolean;
  register(ctx: ModuleContext): void;
}
