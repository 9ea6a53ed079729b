import { createHash, randomBytes } from "node:crypto";
import type { Db } from "../db/index.js";
import type { Clock } from "../clock.js";
import { getUser, type UserRow } from "./users.js";

const URL_SAFE_43 = /^[A-Za-z0-9_-]{43}$/;
const URL_SAFE_SHORT = /^[A-Za-z0-9_-]{32}$/;

export type ShortTokenRole = "host" | "viewer";

export interface ShortTokenScope {
  /** The one record the token opens; absent: none of the sync channels. */
  recordId?: number;
  role?: ShortTokenRole;
}

export interface ShortGrant {
  user: UserRow;
  recordId: number | null;
  role: ShortTokenRole;
  /** Names the token without being it: one viewer link holds one connection. */
  tokenHash: string;
}

/** Only digests are stored, so a copy of the database does not hand out working sessions. */
export function hashToken(token: string): string {
  return createHash("sha256").update(token, "utf8").digest("hex");
}

export class TokenService {
  constructor(
    private readonly db: Db,
    private readonly clock: Clock,
    private readonly prefix: string,
    private readonly ttlSeconds: number,
    private readonly shortTtlSeconds: number,
  ) {}

  /** Sign-in token: the prefix and 32 random bytes in URL-safe base64 without padding (46 characters). */
  issue(userId: number, ttlSeconds = this.ttlSeconds): string {
    const token = this.prefix + randomBytes(32).toString("base64url");
    const now = this.clock.nowSeconds();
    this.db
      .prepare("INSERT INTO auth_tokens (token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)")
      .run(hashToken(token), userId, now, now + ttlSeconds);
    return token;
  }

  hasTokenForm(token: string): boolean {
    return token.length === this.prefix.length + 43 && token.startsWith(this.prefix) && URL_SAFE_43.test(token.slice(this.prefix.length));
  }

  /** The user a sign-in token belongs to, or undefined when it is malformed, unknown, expired or revoked. */
  resolve(token: string | undefined | null): UserRow | undefined {
    if (!token || !this.hasTokenForm(token)) return undefined;
    const row = this.db
      .prepare("SELECT user_id, expires_at, revoked_at FROM auth_tokens WHERE token_hash = ?")
      .get(hashToken(token)) as { user_id: number; expires_at: number; revoked_at: number | null } | undefined;
    if (!row || row.revoked_at !== null || row.expires_at <= this.clock.nowSeconds()) return undefined;
    return getUser(this.db, row.user_id);
  }

  revoke(token: string): boolean {
    const info = this.db
      .prepare("UPDATE auth_tokens SET revoked_at = ? WHERE token_hash = ? AND revoked_at IS NULL")
      .run(this.clock.nowSeconds(), hashToken(token));
    return info.changes > 0;
  }

  /**
   * Short token for the sync sockets and viewer links; lives a day. A token names the record it was
   * asked for and the part its holder plays there, so a viewer link can never stand in for the desktop.
   */
  issueShort(userId: number, scope: ShortTokenScope = {}): { token: string; expiresAt: number } {
    const token = randomBytes(24).toString("base64url");
    const now = this.clock.nowSeconds();
    const expiresAt = now + this.shortTtlSeconds;
    this.db
      .prepare("INSERT INTO short_tokens (token_hash, user_id, created_at, expires_at, record_id, role) VALUES (?, ?, ?, ?, ?, ?)")
      .run(hashToken(token), userId, now, expiresAt, scope.recordId ?? null, scope.role ?? "viewer");
    return { token, expiresAt };
  }

  resolveShort(token: string | undefined | null): UserRow | undefined {
    return this.resolveShortGrant(token)?.user;
  }

  /** The user, record and part a short token stands for, or undefined when it is malformed, unknown or expired. */
  resolveShortGrant(token: string | undefined | null): ShortGrant | undefined {
    if (!token || !URL_SAFE_SHORT.test(token)) return undefined;
    const row = this.db
      .prepare("SELECT user_id, expires_at, record_id, role FROM short_tokens WHERE token_hash = ?")
      .get(hashToken(token)) as { user_id: number; expires_at: number; record_id: number | null; role: string } | undefined;
    if (!row || row.expires_at <= this.clock.nowSeconds()) return undefined;
    const user = getUser(this.db, row.user_id);
    if (!user) return undefined;
    return { user, recordId: row.record_id, role: row.role === "host" ? "host" : "viewer", tokenHash: hashToken(token) };
  }
}
