import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { createApp, type App, type AppOptions } from "../src/app.js";
import { testConfig, type ServiceConfig } from "../src/config.js";

export interface CallOptions {
  token?: string | null;
  body?: unknown;
  /** Sent as is, for tests of body parsing. */
  rawBody?: string;
  contentType?: string | null;
  query?: Record<string, string | number>;
  headers?: Record<string, string>;
}

export interface Reply {
  status: number;
  body: any;
  headers: Headers;
}

export interface TestService {
  base: string;
  app: App;
  config: ServiceConfig;
  call(method: string, path: string, options?: CallOptions): Promise<Reply>;
  get(path: string, token: string | null, query?: Record<string, string | number>): Promise<Reply>;
  post(path: string, token: string | null, body?: unknown): Promise<Reply>;
  /** A fresh account with a sign-in token, made through the test-control route. */
  user(fields?: Record<string, unknown>): Promise<{ id: number; token: string }>;
  close(): Promise<void>;
}

/** The real HTTP server on a free port, with an in-memory store in test mode. */
export async function startService(overrides: Partial<ServiceConfig> = {}, options: AppOptions = {}): Promise<TestService> {
  const config = testConfig(overrides);
  const app = createApp(config, options);
  const server: Server = createServer(app.handle);
  server.on("upgrade", app.upgrade);
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;

  async function call(method: string, path: string, options: CallOptions = {}): Promise<Reply> {
    const url = new URL(path, base);
    for (const [k, v] of Object.entries(options.query ?? {})) url.searchParams.set(k, String(v));
    const headers: Record<string, string> = { "X-Client-Region": "US", ...options.headers };
    if (options.token) headers["jwt-token"] = options.token;
    let body: string | undefined;
    if (options.rawBody !== undefined) body = options.rawBody;
    else if (options.body !== undefined) body = JSON.stringify(options.body);
    if (body !== undefined && options.contentType !== null) headers["Content-Type"] = options.contentType ?? "application/json";
    const res = await fetch(url, { method, headers, body });
    const text = await res.text();
    let parsed: unknown = text;
    try {
      parsed = JSON.parse(text);
    } catch {
      /* not JSON; keep the text */
    }
    return { status: res.status, body: parsed, headers: res.headers };
  }

  const service: TestService = {
    base,
    app,
    config,
    call,
    get: (path, token, query) => call("GET", path, { token, query }),
    post: (path, token, body = {}) => call("POST", path, { token, body }),
    async user(fields = {}) {
      const reply = await call("POST", "/__test/users", { body: fields });
      if (reply.status !== 200) throw new Error(`seeding a user failed: ${JSON.stringify(reply.body)}`);
      return { id: reply.body.user_id, token: reply.body.token };
    },
    async close() {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      app.close();
    },
  };
  return service;
}

/** Asserts the failure convention: an HTTP error status and a JSON body {code, message}. */
export function expectError(reply: Reply, status: number, code: number): void {
  if (reply.status !== status || reply.body?.code !== code || typeof reply.body?.message !== "string" || reply.body.message === "") {
    throw new Error(`expected ${status}/${code} with a message, got ${reply.status} ${JSON.stringify(reply.body)}`);
  }
}

/**
 * The marker segments of a baseline JPEG of the given size, enough for type sniffing and size reading;
 * `fill` varies the bytes so that two pictures differ.
 */
export function jpegBytes(width: number, height: number, fill = 0x42): Buffer {
  const app0 = [0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00];
  const sof0 = [0xff, 0xc0, 0x00, 0x0b, 0x08, height >> 8, height & 0xff, width >> 8, width & 0xff, 0x01, 0x01, 0x11, 0x00];
  const sos = [0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00];
  return Buffer.from([0xff, 0xd8, ...app0, ...sof0, ...sos, ...Array(64).fill(fill), 0xff, 0xd9]);
}

/** Posts one file as the multipart field `field` (default "file"), as the page's upload does. */
export async function uploadFile(svc: TestService, token: string | null, bytes: Buffer, field = "file"): Promise<Reply> {
  const form = new FormData();
  form.append(field, new Blob([new Uint8Array(bytes)], { type: "image/jpeg" }), "screenshot.jpg");
  const headers: Record<string, string> = {};
  if (token) headers["jwt-token"] = token;
  const res = await fetch(svc.base + "/copilot/screenshot", { method: "POST", headers, body: form });
  return { status: res.status, body: await res.json(), headers: res.headers };
}
