import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export interface ServiceConfig {
  host: string;
  port: number;
  testMode: boolean;
  /** Origins whose pages may call the service with credentials. */
  allowedOrigins: string[];
  /** Where the SQLite file lives; ":memory:" keeps everything in memory. */
  databasePath: string;
  /** Three characters put in front of every sign-in token; the front end checks for the same value. */
  tokenPrefix: string;
  tokenTtlSeconds: number;
  shortTokenTtlSeconds: number;
  /** Credits a newly created account starts with. */
  newUserPoints: number;
  /** Request log lines on stdout; tests switch them off. */
  logRequests: boolean;
  /** The address clients use for this service (links it hands out); null: taken from a loopback Host header. */
  publicBaseUrl: string | null;
  /** Largest screenshot upload accepted, in bytes. */
  screenshotMaxBytes: number;
  /** Folder whose `latest.json` and version folders are served under /releases. */
  releasesDir: string;
}

const DEFAULT_ORIGINS = [
  "brevanto://localhost",
  "http://localhost:5173",
  "http://127.0.0.1:5173",
  "http://localhost:8002",
  "http://127.0.0.1:8002",
  "http://localhost:4173",
  "http://127.0.0.1:4173",
];

export const DEFAULT_TOKEN_PREFIX = "bvt";
const TOKEN_PREFIX_FORM = /^[A-Za-z0-9_-]{3}$/;

const REPO_ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");

function positiveNumber(raw: string | undefined, fallback: number): number {
  if (raw === undefined || raw.trim() === "") return fallback;
  const value = Number(raw);
  return Number.isFinite(value) && value >= 0 ? value : fallback;
}

export function loadConfig(env: NodeJS.ProcessEnv, argv: string[] = []): ServiceConfig {
  const port = Number(env.BREVANTO_SERVICE_PORT ?? 8002);
  const extra = (env.BREVANTO_ALLOWED_ORIGINS ?? "")
    .split(",")
    .map((s) => s.trim())
    .filter(Boolean);
  const tokenPrefix = env.BREVANTO_TOKEN_PREFIX ?? DEFAULT_TOKEN_PREFIX;
  if (!TOKEN_PREFIX_FORM.test(tokenPrefix)) {
    // A prefix outside the URL-safe alphabet would make every issued token fail the client's own form check.
    throw new Error("BREVANTO_TOKEN_PREFIX must be exactly three characters of A-Z, a-z, 0-9, '-' or '_'");
  }
  const dataDir = resolve(env.BREVANTO_DATA_DIR ?? join(REPO_ROOT, ".data"));
  return {
    host: env.BREVANTO_SERVICE_HOST ?? "127.0.0.1",
    port: Number.isInteger(port) && port > 0 && port < 65536 ? port : 8002,
    testMode: argv.includes("--test-mode") || env.BREVANTO_TEST_MODE === "1",
    allowedOrigins: [...DEFAULT_ORIGINS, ...extra],
    databasePath: env.BREVANTO_DB_PATH ?? join(dataDir, "service.sqlite3"),
    tokenPrefix,
    tokenTtlSeconds: positiveNumber(env.BREVANTO_TOKEN_TTL_DAYS, 30) * 86400,
    shortTokenTtlSeconds: 24 * 3600,
    newUserPoints: positiveNumber(env.BREVANTO_NEW_USER_POINTS, 60),
    logRequests: env.BREVANTO_QUIET !== "1",
    publicBaseUrl: env.BREVANTO_PUBLIC_URL?.trim().replace(/\/+$/, "") || null,
    screenshotMaxBytes: Math.floor(positiveNumber(env.BREVANTO_SCREENSHOT_MAX_BYTES, 10 * 1024 * 1024)),
    releasesDir: resolve(env.BREVANTO_RELEASES_DIR ?? join(dataDir, "releases")),
  };
}

/** The configuration the contract tests run with: test mode, in-memory store, no log lines. */
export function testConfig(overrides: Partial<ServiceConfig> = {}): ServiceConfig {
  return {
    ...loadConfig({}),
    testMode: true,
    databasePath: ":memory:",
    logRequests: false,
    ...overrides,
  };
}
