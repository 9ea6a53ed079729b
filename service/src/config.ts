export interface ServiceConfig {
  host: string;
  port: number;
  testMode: boolean;
  /** Origins whose pages may call the service with credentials. */
  allowedOrigins: string[];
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

export function loadConfig(env: NodeJS.ProcessEnv, argv: string[] = []): ServiceConfig {
  const port = Number(env.BREVANTO_SERVICE_PORT ?? 8002);
  const extra = (env.BREVANTO_ALLOWED_ORIGINS ?? "")
    .split(",")
    .map((s) => s.trim())
    .filter(Boolean);
  return {
    host: env.BREVANTO_SERVICE_HOST ?? "127.0.0.1",
    port: Number.isInteger(port) && port > 0 && port < 65536 ? port : 8002,
    testMode: argv.includes("--test-mode") || env.BREVANTO_TEST_MODE === "1",
    allowedOrigins: [...DEFAULT_ORIGINS, ...extra],
  };
}
